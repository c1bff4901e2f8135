// The viewer's set-up and per-frame update: skinned entries, framing, playback and its keys.
#include "tools/viewer/ViewerState.h"

#include <SDL_keysym.h>

#include <cstdio>

#include "base/Game.h"
#include "model/PoseEvaluation.h"
#include "tools/viewer/ModelFraming.h"

namespace viewer {

const int ViewerState::SkeletonKey = SDLK_k;
const int ViewerState::PauseKey = SDLK_SPACE;
const int ViewerState::NextSetKey = SDLK_n;

ViewerState::ViewerState(std::unique_ptr<model::XModel> model) : model_(std::move(model))
{
    showAxes = false;
    // Every mesh with skin weights is drawn deformed; its bind pose stays as the source.
    std::vector<model::Mesh*> bindMeshes;
    for (const model::ModelEntry& entry : model_->entries) {
        if (!entry.source && entry.mesh->skins && entry.mesh->skins->count() > 0) bindMeshes.push_back(entry.mesh);
    }
    for (model::Mesh* mesh : bindMeshes) model_->addSkinnedMesh(mesh);

    // The bind pose: every bone's file matrix chained from the root.
    if (model_->skeleton) model::evaluate(*model_->skeleton, nullptr, 0, 0.0f, 1.0f);
    const Bounds bounds = modelBounds(*model_);
    const Framing framing = frameSphere(bounds);
    camera->near = framing.near;
    camera->far = framing.far;
    camera->lookAt(framing.eye, bounds.centre, base::Vec3(0, 1, 0));
    moveSpeed_ = framing.moveSpeed;
    showSkeleton = !bounds.hasMeshes;
    if (model_->skeleton) {
        for (model::Bone& bone : model_->skeleton->bones) bone.markerSize = bounds.radius / 3;
    }

    lit = drawsNormals(*model_);

    setNames.resize(model_->animationSets.size());
    model_->animations.forEach([this](const std::string& name, uint32_t position) { setNames[position] = name; });
    if (!setNames.empty()) playSet(0);
}

void ViewerState::playSet(size_t index)
{
    playing = index;
    model_->playAnimation(setNames[index].c_str(), true);
    std::printf("Playing %s\n", setNames[index].c_str());
}

void ViewerState::update(float dt)
{
    SceneState::update(dt);
    // The scene state ends on Escape held; a press released within one slow frame ends the viewer too.
    if (base::Game::keyPressed(SDLK_ESCAPE)) changeState(nullptr);
    const base::Vec3 up(0, 1, 0);
    camera->fly(dt, moveSpeed_, 0.005f, &up);
    if (base::Game::keyPressed(SkeletonKey)) showSkeleton = !showSkeleton;
    if (base::Game::keyPressed(PauseKey)) paused = !paused;
    if (base::Game::keyPressed(NextSetKey) && !setNames.empty()) playSet((playing + 1) % setNames.size());
    if (!paused) model_->advance(dt);
}

} // namespace viewer

// libFuzzer entry for the .x reader: reads arbitrary bytes strictly and leniently, then checks that every
// loaded model keeps its indices inside its vertices and bones, that a copy of it is independent, and that
// it can be skinned, played, given tangents and morphed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <vector>

#include "model/MeshBlend.h"
#include "model/XLoader.h"
#include "model/XModel.h"

namespace {

void require(bool condition)
{
    if (!condition) std::abort();
}

// No GL and no disk: every texture comes back unloaded.
base::Texture noTexture(const char*)
{
    return base::Texture();
}

void check(const model::XModel& model)
{
    const int32_t bones = model.skeleton ? model.skeleton->count() : 0;
    for (int32_t b = 0; b < bones; ++b) {
        const model::Bone& bone = model.skeleton->bones[static_cast<size_t>(b)];
        require(bone.index == b);
        require(bone.parent >= 0 && bone.parent <= b);
    }
    for (const model::ModelEntry& entry : model.entries) {
        require(entry.bone >= 0 && entry.bone < (bones > 0 ? bones : 1));
        const model::Mesh& mesh = *entry.mesh;
        require(mesh.vertices && mesh.indices);
        const int32_t vertices = mesh.vertices->count;
        require(vertices > 0 && vertices <= 65536);
        for (int32_t i = 0; i < vertices * mesh.stride; ++i) require(std::isfinite(mesh.vertices->data[static_cast<size_t>(i)]));
        require(mesh.indices->count % 3 == 0);
        for (int32_t i = 0; i < mesh.indices->count; ++i) require(mesh.indices->data[static_cast<size_t>(i)] < vertices);
        if (!mesh.skins) continue;
        for (const auto& set : mesh.skins->items) {
            require(set->count() > 0 && set->weights.size() == set->vertexIndices.size());
            for (const uint16_t index : set->vertexIndices) require(index < vertices);
        }
    }
    for (const model::AnimationSet* set : model.animationSets) {
        for (const model::AnimationTrack& track : set->tracks) {
            for (size_t k = 1; k < track.positionKeys.size(); ++k) require(track.positionKeys[k - 1].time <= track.positionKeys[k].time);
            for (size_t k = 1; k < track.rotationKeys.size(); ++k) require(track.rotationKeys[k - 1].time <= track.rotationKeys[k].time);
        }
    }
}

// What a viewer does with a model: skinned entries, every set played and stepped both ways, tangents on a
// copy of each mesh and a morph between the first two.
void play(model::XModel& model)
{
    std::vector<model::Mesh*> meshes;
    for (const model::ModelEntry& entry : model.entries) meshes.push_back(entry.mesh);
    for (model::Mesh* mesh : meshes) {
        if (mesh->skins) model.addSkinnedMesh(mesh);
    }
    std::vector<std::string> names;
    model.animations.forEach([&names](const std::string& name, uint32_t) { names.push_back(name); });
    for (const std::string& name : names) {
        model.playAnimation(name.c_str(), true);
        for (int step = 0; step < 3; ++step) model.advance(0.7f);
        model.playAnimation(name.c_str(), model.end, model.start, false);
        model.advance(0.2f);
    }
    for (model::Mesh* mesh : meshes) {
        model::Mesh* copy = new model::Mesh(*mesh, true, false);
        copy->retain();
        model::computeTangents(*copy);
        copy->release();
    }
    if (meshes.size() >= 2) model.addMorph(meshes[0], meshes[1], 0.5f, 0);
}

void loadAndCheck(const std::string& text, bool lenient)
{
    model::XLoader::lenient = lenient;
    model::XLoader::verbose = lenient; // the log lines' formatting is read too, once
    model::XLoader loader(text.c_str());
    std::unique_ptr<model::XModel> loaded = model::XModel::Load(loader);
    if (!loaded) return;
    check(*loaded);
    auto copy = std::make_unique<model::XModel>(*loaded);
    loaded.reset(); // the copy must stand on its own
    check(*copy);
    play(*copy);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    model::XLoader::textureLookup = noTexture;
    const std::string text(reinterpret_cast<const char*>(data), size);
    loadAndCheck(text, false);
    loadAndCheck(text, true);
    return 0;
}

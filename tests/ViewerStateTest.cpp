// The viewer's state without a window: framing from the bind pose, skinned entries, playback and its keys.
#include <gtest/gtest.h>

#include <SDL_keysym.h>

#include <cmath>

#include "base/Game.h"
#include "model/PoseEvaluation.h"
#include "tests/support/ModelBuilding.h"
#include "tests/support/ScriptedPlatform.h"
#include "tools/viewer/ModelFraming.h"
#include "tools/viewer/ViewerState.h"

using testing_support::meshOf;
using testing_support::ScriptedPlatform;
using testing_support::skinSet;
using testing_support::translationMatrix;
using namespace model;

namespace {

// A root and a bone 10 units up; a skinned triangle on the root, a plain one placed on the bone; two sets.
std::unique_ptr<XModel> twoSetModel()
{
    auto built = std::make_unique<XModel>();
    built->skeleton = std::make_unique<Skeleton>();
    const base::Mat4 up = translationMatrix(0, 10, 0);
    built->skeleton->addBone(0, "root");
    built->skeleton->addBone(0, "top", &up);
    Mesh* skinned = meshOf(PositionOnly, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
    skinned->addSkinWeights(skinSet(0, {0, 1, 2}, {1, 1, 1}));
    built->addMesh(skinned, "skinned", 0);
    built->addMesh(meshOf(PositionOnly, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}), "placed", 1);
    for (const char* name : {"First", "Second"}) {
        auto* set = new AnimationSet;
        set->track(0).positionKeys = {{0, 0, 0, 0}, {30, 3, 0, 0}};
        built->addAnimation(name, set);
    }
    return built;
}

struct ViewerFixture : ::testing::Test {
    ScriptedPlatform platform;
    base::Game game{1024, 768, 32, false, platform};
};

} // namespace

TEST(ModelFraming, BindPoseBoundsPlaceMeshesOnTheirBones)
{
    auto built = twoSetModel();
    evaluate(*built->skeleton, nullptr, 0, 0, 1);
    const viewer::Bounds bounds = viewer::modelBounds(*built);
    // From (0, 0, 0) to (1, 11, 0).
    EXPECT_FLOAT_EQ(bounds.centre.x, 0.5f);
    EXPECT_FLOAT_EQ(bounds.centre.y, 5.5f);
    EXPECT_FLOAT_EQ(bounds.radius, std::sqrt(0.25f + 5.5f * 5.5f));
    EXPECT_TRUE(bounds.hasMeshes);
    EXPECT_FALSE(viewer::drawsNormals(*built));

    const viewer::Framing framing = viewer::frameSphere(bounds);
    const base::Vec3 offset(framing.eye.x - bounds.centre.x, framing.eye.y - bounds.centre.y, framing.eye.z - bounds.centre.z);
    // Far enough for a 90-degree view to hold the sphere, and the sphere between near and far.
    EXPECT_GT(offset.length(), bounds.radius * std::sqrt(2.0f));
    EXPECT_LT(framing.near, offset.length() - bounds.radius);
    EXPECT_GT(framing.far, offset.length() + bounds.radius);

    XModel empty;
    EXPECT_EQ(viewer::modelBounds(empty).radius, 1.0f);
    EXPECT_FALSE(viewer::modelBounds(empty).hasMeshes);
}

TEST_F(ViewerFixture, SkinsPlaysAndAnswersItsKeys)
{
    auto* state = new viewer::ViewerState(twoSetModel());
    const XModel& shown = state->model();
    ASSERT_EQ(shown.count(), 3);
    EXPECT_TRUE(shown.entries[0].hidden) << "the bind pose gives way to its skinned entry";
    EXPECT_EQ(shown.entries[2].source, shown.entries[0].mesh);
    EXPECT_EQ(state->setNames, (std::vector<std::string>{"First", "Second"}));
    EXPECT_TRUE(shown.loop);
    EXPECT_FALSE(state->showSkeleton);

    game.setState(state);
    state->update(0.5f);
    EXPECT_FLOAT_EQ(shown.time, 15.0f);
    EXPECT_FLOAT_EQ(shown.entries[2].mesh->vertices->data[3], 2.5f) << "skinned with the root at x 1.5";

    platform.tapKey(SDLK_SPACE);
    platform.tapKey(SDLK_k);
    platform.tapKey(SDLK_n);
    game.frame();
    EXPECT_TRUE(state->paused);
    EXPECT_TRUE(state->showSkeleton);
    EXPECT_EQ(state->playing, 1u);
    EXPECT_EQ(shown.current, shown.animation("Second"));
    const float pausedAt = shown.time;
    platform.advance(500);
    game.frame();
    EXPECT_EQ(shown.time, pausedAt);
    EXPECT_TRUE(state->paused);

    // Escape pressed and released between two frames still ends the viewer.
    platform.tapKey(SDLK_ESCAPE);
    game.frame();
    EXPECT_EQ(state->transition, base::GameState::Leaving);
    game.frame(); // the core finishes the leave and deletes the state with its model
    EXPECT_EQ(game.core()->current(), nullptr);
}

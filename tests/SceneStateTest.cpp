// The scene state without a window: its camera, the frame-rate average and Escape.
#include <gtest/gtest.h>

#include <SDL_keysym.h>

#include "base/Game.h"
#include "base/GameCore.h"
#include "base/SceneState.h"
#include "tests/support/ScriptedPlatform.h"

using base::Camera;
using base::Game;
using base::SceneState;
using testing_support::ScriptedPlatform;

namespace {

// The game is built over a scripted platform at 1024 by 768. The camera aspect depends on this
// size, and the Escape test depends on the platform's scripted keys.
struct SceneFixture : ::testing::Test {
    ScriptedPlatform platform;
    Game game{1024, 768, 32, false, platform};
};

} // namespace

// Both constructors set up the same camera: 90 degree field, screen aspect, near 1, far 10000,
// sitting at z 10.
TEST_F(SceneFixture, BothConstructorsAimAPerspectiveCameraOfTheScreenAspect)
{
    const SceneState plain;
    const SceneState timed(0.5f, 0.25f, base::GameState::Persistent);
    EXPECT_EQ(plain.enterTime, 0.0f);
    EXPECT_EQ(plain.flags, 0);
    EXPECT_EQ(timed.leaveTime, 0.25f);
    EXPECT_EQ(timed.flags, base::GameState::Persistent);
    for (const SceneState* state : {&plain, &timed}) {
        const Camera& camera = *state->camera;
        EXPECT_EQ(state->fps, 0.0f);
        EXPECT_TRUE(state->showAxes);
        EXPECT_EQ(camera.kind, Camera::Perspective);
        EXPECT_EQ(camera.fov, 90.0f);
        EXPECT_FLOAT_EQ(camera.aspect, 1024.0f / 768.0f);
        EXPECT_EQ(camera.near, 1.0f);
        EXPECT_EQ(camera.far, 10000.0f);
        EXPECT_EQ(camera.position.z, 10.0f);
        EXPECT_EQ(camera.zAxis().z, 1.0f);
        EXPECT_EQ(camera.yAxis().y, 1.0f);
    }
}

// The expectations fit fps = (1 - dt) x fps + 1, with zero-length frames skipped. From 0, a 0.1 s
// frame gives 1. Repeated 0.01 s frames settle where 0.99 x 100 + 1 = 100.
TEST_F(SceneFixture, FrameRateSettlesOnTheRateAndIgnoresZeroFrames)
{
    SceneState state;
    state.update(0.0f);
    EXPECT_EQ(state.fps, 0.0f);
    state.update(0.1f);
    EXPECT_FLOAT_EQ(state.fps, 1.0f);
    for (int i = 0; i < 2000; ++i) state.update(0.01f);
    EXPECT_NEAR(state.fps, 100.0f, 0.01f);
    state.update(0.0f);
    EXPECT_NEAR(state.fps, 100.0f, 0.01f);
}

TEST_F(SceneFixture, EscapeHandsOverToNoStateAndTheFrameRateStillMoves)
{
    auto* state = new SceneState(0.0f, 0.0f, base::GameState::Persistent);
    game.setState(state);
    // First update from 0: 0.5 x 0 + 1 gives 1, and no key is down yet.
    state->update(0.5f);
    EXPECT_NE(state->transition, base::GameState::Leaving);

    // Escape, seen through the platform, moves the state to Leaving and sets no pending successor
    // state.
    platform.keyDown(SDLK_ESCAPE);
    state->update(0.5f);
    EXPECT_EQ(state->transition, base::GameState::Leaving);
    EXPECT_EQ(game.core()->pending(), nullptr);
    EXPECT_FLOAT_EQ(state->fps, 1.5f); // (1 - 0.5) x 1 + 1
    delete state; // persistent: the core never deletes it
}

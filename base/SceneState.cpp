// Scene state construction and its per-frame update.
#include "base/SceneState.h"

#include <SDL_keysym.h>

#include "base/Game.h"

namespace base {

namespace {

float screenAspect()
{
    int width = 0;
    int height = 0;
    Game::screenSize(width, height);
    // Without a screen there is no aspect to keep; a square one keeps the projection finite.
    return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}

} // namespace

SceneState::SceneState() : SceneState(0.0f, 0.0f, 0) {}

SceneState::SceneState(float enterSeconds, float leaveSeconds, int stateFlags)
    : GameState(enterSeconds, leaveSeconds, stateFlags), camera(std::make_unique<Camera>(90.0f, screenAspect(), 1.0f, 10000.0f))
{
    camera->lookAt(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 1, 0));
}

SceneState::~SceneState() = default;

void SceneState::update(float dt)
{
    if (Game::keyHeld(SDLK_ESCAPE)) changeState(nullptr);
    if (dt > 0.0f) fps = (1.0f - dt) * fps + dt * (1.0f / dt);
}

} // namespace base

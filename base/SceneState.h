// A game state for 3D scenes: a perspective camera, a smoothed frame rate and three drawing stages.
#pragma once

#include <memory>

#include "base/Camera.h"
#include "base/GameState.h"

namespace base {

class SceneState : public GameState {
public:
    // Enter and leave at once, no flags.
    SceneState();
    // Both aim a 90-degree camera of the screen's aspect, near 1 and far 10000, from (0, 0, 10) at the origin.
    SceneState(float enterSeconds, float leaveSeconds, int stateFlags);
    ~SceneState() override;

    // Escape held ends the program; the frame rate follows dt. Derived states call this from their own.
    void update(float dt) override;
    // The camera's projection and rotation, the background, the camera's translation, the axes, the
    // scene; then the 3D matrices are restored and the depth buffer cleared before the overlay.
    void render() override;

    // Drawn turned with the camera but not moved with it.
    virtual void renderBackground() {}
    virtual void renderScene() {}
    // Drawn in the screen space of the main loop, over the scene.
    virtual void renderOverlay() {}

    float fps = 0.0f; // moving average of the frame rate
    std::unique_ptr<Camera> camera;
    bool showAxes = true; // one unit along x (blue), y (green) and z (red)

private:
    void drawAxes() const;
};

} // namespace base

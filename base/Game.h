// The application object: owns the window and the game-state core, runs the main loop and answers input queries.
#pragma once

#include <cstdint>
#include <memory>

#include "base/FrameInput.h"
#include "base/GameCore.h"
#include "base/Platform.h"

namespace base {

class GameState;

class Game {
public:
    // Opens the window on the given platform. While another Game exists this one is refused:
    // it prints a warning and gets no core, so it runs nothing.
    Game(int width, int height, int depth, bool fullScreen, Platform& platform = sdlPlatform());
    // Destroys the core; game states it still holds are not destroyed.
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Hands the state over to the core, which then owns it. A refused Game deletes it at once
    // (unless it is Persistent), since there is no core to own it.
    void setState(GameState* state);
    // The main loop: returns after the frame in which the running flag was cleared.
    // Returns at once on a refused Game.
    void run();
    // One frame of the main loop: input, clear, update, render, swap.
    void frame();
    void quit();
    void setCaption(const char* title);

    bool refused() const { return !core_; }
    GameCore* core() const { return core_.get(); }

    // Input of the current frame and of the devices now; y is in screen space (bottom-up).
    static bool keyHeld(int key);
    static bool keyPressed(int key);
    static int lastKey();
    static uint32_t mouseClicks();
    static uint8_t mouseState(int& x, int& y);
    static uint8_t mouseButtons();
    static void warpMouse(int x, int y);
    static int wheel();
    static void screenSize(int& width, int& height);

private:
    void readInput();

    Platform& platform_;
    std::unique_ptr<GameCore> core_;
    uint32_t previousTicks_ = 0;
};

} // namespace base

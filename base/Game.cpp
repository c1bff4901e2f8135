// The main loop and the process-wide input record that every subsystem queries.
#include "base/Game.h"

#include <cstdio>

#include "base/GameState.h"
#include "base/HeapTuning.h"

namespace base {

namespace {
// Class-level state shared by every query; set up by the accepted Game.
const Game* instance = nullptr;
// The Game that was accepted sets this platform for the static queries. While it is null (no
// accepted Game yet, or that Game was destroyed), devices() falls back to sdlPlatform().
Platform* inputPlatform = nullptr;
// readInput fills this at the start of each frame, and the static queries read it until the next
// frame clears it.
FrameInput frameInput;
int screenWidth = 0;
int screenHeight = 0;

Platform& devices()
{
    return inputPlatform ? *inputPlatform : sdlPlatform();
}
} // namespace

Game::Game(int width, int height, int depth, bool fullScreen, Platform& platform) : platform_(platform)
{
    if (instance) {
        std::fputs("Warning: Cant have more than one Game instance\n", stdout);
        std::fflush(stdout);
        return;
    }
    instance = this;
    inputPlatform = &platform;
    keepLargeBlocksInHeap();
    screenWidth = width;
    screenHeight = height;
    frameInput.clear();

    // Failures here are only printed. The core is still created, so the loop runs even without a
    // window.
    if (!platform_.initVideo()) std::printf("Unable to initialize SDL: %s\n", platform_.error());
    if (!platform_.openWindow(width, height, depth, fullScreen)) {
        std::printf("Unable to set video mode: %s\n", platform_.error());
    }
    core_ = std::make_unique<GameCore>();
    previousTicks_ = platform_.ticks();
}

Game::~Game()
{
    if (instance != this) return;
    // The instance marker is released so that a later Game can be made once this one is gone.
    instance = nullptr;
    inputPlatform = nullptr;
}

void Game::setState(GameState* state)
{
    if (core_) {
        core_->setState(state);
    } else if (state && !(state->flags & GameState::Persistent)) {
        delete state;
    }
}

void Game::run()
{
    if (!core_) return;
    platform_.setupScreenSpace(screenWidth, screenHeight);
    // The clock is read again here so that the first frame's dt leaves out the time between
    // construction and run.
    previousTicks_ = platform_.ticks();
    while (core_->running()) frame();
}

void Game::frame()
{
    if (!core_) return;
    readInput();
    platform_.clearScreen();
    const uint32_t now = platform_.ticks();
    // Ticks are milliseconds, so ticks 1500 then 1516 give dt 0.016. The unsigned subtraction
    // stays correct when the 32-bit counter wraps.
    const float dt = static_cast<float>(now - previousTicks_) / 1000.0f;
    core_->update(dt);
    core_->render();
    platform_.swapBuffers();
    // now was read before update, so the next dt also counts this frame's update, render and swap
    // time.
    previousTicks_ = now;
}

void Game::readInput()
{
    // The record is cleared first so that presses, clicks, wheel and last key cover only this
    // frame's events.
    frameInput.clear();
    PlatformEvent event;
    while (platform_.pollEvent(event)) {
        // A close event only clears the running flag. The frame still updates and renders, and run
        // returns after it.
        if (!frameInput.record(event)) core_->stop();
    }
}

void Game::quit()
{
    if (core_) core_->stop();
}

void Game::setCaption(const char* title)
{
    if (core_) platform_.setCaption(title);
}

bool Game::keyHeld(int key)
{
    return devices().keyHeld(key);
}

bool Game::keyPressed(int key)
{
    // A key outside 0 to KeyCount - 1, including a negative one, reads as not pressed.
    return key >= 0 && key < FrameInput::KeyCount && frameInput.pressed[key] != 0;
}

int Game::lastKey()
{
    return frameInput.lastKey;
}

uint32_t Game::mouseClicks()
{
    return frameInput.clicks;
}

uint8_t Game::mouseState(int& x, int& y)
{
    const uint8_t buttons = devices().mouseState(x, y);
    // The device's top-down y becomes bottom-up. With height 600, device y 0 becomes 600 and
    // device y 600 becomes 0.
    y = screenHeight - y;
    return buttons;
}

uint8_t Game::mouseButtons()
{
    int x = 0;
    int y = 0;
    // The position is read into locals and dropped, so no y flip is needed.
    return devices().mouseState(x, y);
}

void Game::warpMouse(int x, int y)
{
    // y is flipped back to the device's top-down rows before the cast to 16 bits.
    devices().warpMouse(static_cast<uint16_t>(x), static_cast<uint16_t>(screenHeight - y));
}

int Game::wheel()
{
    return frameInput.wheel;
}

void Game::screenSize(int& width, int& height)
{
    width = screenWidth;
    height = screenHeight;
}

} // namespace base

// A platform without window or devices: tests queue each frame's events and set the clock, keys and pointer.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>

#include "base/Platform.h"

namespace testing_support {

class ScriptedPlatform : public base::Platform {
public:
    // Events for the next frame; keys and buttons also change what is held.
    void keyDown(int key) { queue(base::PlatformEvent::KeyDown, key); held_.insert(key); }
    void keyUp(int key) { queue(base::PlatformEvent::KeyUp, key); held_.erase(key); }
    void tapKey(int key) { keyDown(key); keyUp(key); }
    void buttonDown(int button) { queue(base::PlatformEvent::ButtonDown, button); buttons_ |= mask(button); }
    void buttonUp(int button) { queue(base::PlatformEvent::ButtonUp, button); buttons_ &= static_cast<uint8_t>(~mask(button)); }
    void click(int button) { buttonDown(button); buttonUp(button); }
    void closeWindow() { queue(base::PlatformEvent::Quit, 0); }
    // Pointer position in window pixels, y counted from the top row as the device reports it.
    void movePointer(int x, int y) { pointerX_ = x; pointerY_ = y; }
    void setTicks(uint32_t ms) { ticks_ = ms; }
    void advance(uint32_t ms) { ticks_ += ms; }

    // What the platform was asked to do.
    int clears = 0;
    int swaps = 0;
    int setups = 0;
    int warpX = -1;
    int warpY = -1;
    std::string caption;
    bool failInit = false;
    bool failWindow = false;

    bool initVideo() override { return !failInit; }
    bool openWindow(int, int, int, bool) override { return !failWindow; }
    const char* error() override { return "scripted failure"; }
    void setCaption(const char* title) override { caption = title; }
    void setupScreenSpace(int, int) override { ++setups; }
    void clearScreen() override { ++clears; }
    void swapBuffers() override { ++swaps; }
    uint32_t ticks() override { return ticks_; }

    bool pollEvent(base::PlatformEvent& event) override
    {
        if (events_.empty()) return false;
        event = events_.front();
        events_.pop_front();
        return true;
    }

    bool keyHeld(int key) override { return held_.count(key) != 0; }
    uint8_t mouseState(int& x, int& y) override
    {
        x = pointerX_;
        y = pointerY_;
        return buttons_;
    }
    void warpMouse(uint16_t x, uint16_t y) override
    {
        warpX = x;
        warpY = y;
    }

private:
    static uint8_t mask(int button) { return button >= 1 && button <= 8 ? static_cast<uint8_t>(1u << (button - 1)) : 0; }
    void queue(base::PlatformEvent::Kind kind, int code) { events_.push_back({kind, code}); }

    std::deque<base::PlatformEvent> events_;
    std::set<int> held_;
    uint8_t buttons_ = 0;
    int pointerX_ = 0;
    int pointerY_ = 0;
    uint32_t ticks_ = 0;
};

} // namespace testing_support

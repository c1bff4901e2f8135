// The window, clock and input devices that the main loop talks to; SDL in the program, a script in tests.
#pragma once

#include <cstdint>

namespace base {

struct PlatformEvent {
    enum Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, Quit, Other };
    Kind kind = Other;
    int code = 0; // key symbol for key events, button number (1 = left) for button events
};

class Platform {
public:
    virtual ~Platform() = default;

    // Starts the video subsystem; false when it failed, with error() saying why.
    virtual bool initVideo() = 0;
    // Opens the OpenGL double-buffered window; false when it failed, with error() saying why.
    virtual bool openWindow(int width, int height, int depth, bool fullScreen) = 0;
    virtual const char* error() = 0;
    virtual void setCaption(const char* title) = 0;

    // The fixed drawing state of every frame: screen space with y up, blending, depth test.
    virtual void setupScreenSpace(int width, int height) = 0;
    virtual void clearScreen() = 0;
    virtual void swapBuffers() = 0;

    // Takes the next pending event; false when none is left.
    virtual bool pollEvent(PlatformEvent& event) = 0;
    // Milliseconds since start-up.
    virtual uint32_t ticks() = 0;

    virtual bool keyHeld(int key) = 0;
    // Buttons held now (1 left, 2 middle, 4 right); x and y in window pixels, y counted from the top row.
    virtual uint8_t mouseState(int& x, int& y) = 0;
    // Moves the pointer; y counted from the top row.
    virtual void warpMouse(uint16_t x, uint16_t y) = 0;
};

// The SDL 1.2 and OpenGL implementation the program runs on.
Platform& sdlPlatform();

} // namespace base

// The platform layer over SDL 1.2 and OpenGL: window, events, clock and input devices.
#include <SDL.h>

#include <GL/gl.h>

#include <cstdlib>

#include "base/Platform.h"
#include "base/ScreenSpace.h"

namespace base {

namespace {

// Implements Platform over SDL 1.2 with an OpenGL window; the only instance is the one handed out
// by sdlPlatform.
class SdlPlatform final : public Platform {
public:
    bool initVideo() override
    {
        // SDL_Quit is registered with atexit once, even when this init fails, so calling initVideo
        // again never stacks a second handler.
        const bool ok = SDL_Init(SDL_INIT_VIDEO) == 0;
        static bool quitRegistered = false;
        if (!quitRegistered) {
            std::atexit(SDL_Quit);
            quitRegistered = true;
        }
        return ok;
    }

    bool openWindow(int width, int height, int depth, bool fullScreen) override
    {
        (void)depth; // the window is always 32 bits per pixel
        // The depth argument is ignored: the window is always requested at 32 bits per pixel,
        // double-buffered, as an OpenGL surface.
        Uint32 flags = SDL_OPENGL | SDL_DOUBLEBUF | SDL_HWSURFACE;
        if (fullScreen) flags |= SDL_FULLSCREEN;
        return SDL_SetVideoMode(width, height, 32, flags) != nullptr;
    }

    const char* error() override { return SDL_GetError(); }
    void setCaption(const char* title) override { SDL_WM_SetCaption(title, nullptr); }
    void setupScreenSpace(int width, int height) override { base::setupScreenSpace(width, height); }
    void clearScreen() override { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }
    void swapBuffers() override { SDL_GL_SwapBuffers(); }
    uint32_t ticks() override { return SDL_GetTicks(); }

    bool pollEvent(PlatformEvent& event) override
    {
        SDL_Event e;
        // False only when the queue is empty, so a caller drains the queue by looping until false.
        if (!SDL_PollEvent(&e)) return false;
        switch (e.type) {
        case SDL_KEYDOWN: event = {PlatformEvent::KeyDown, e.key.keysym.sym}; break;
        case SDL_KEYUP: event = {PlatformEvent::KeyUp, e.key.keysym.sym}; break;
        case SDL_MOUSEBUTTONDOWN: event = {PlatformEvent::ButtonDown, e.button.button}; break;
        case SDL_MOUSEBUTTONUP: event = {PlatformEvent::ButtonUp, e.button.button}; break;
        case SDL_QUIT: event = {PlatformEvent::Quit, 0}; break;
        // Unhandled SDL events still return true as Other, so a drain loop keeps going past them.
        default: event = {PlatformEvent::Other, 0}; break;
        }
        return true;
    }

    bool keyHeld(int key) override
    {
        int count = 0;
        const Uint8* keys = SDL_GetKeyState(&count);
        // Keys outside the array SDL reports, negative ones included, count as not held.
        return keys && key >= 0 && key < count && keys[key] != 0;
    }

    uint8_t mouseState(int& x, int& y) override { return SDL_GetMouseState(&x, &y); }
    void warpMouse(uint16_t x, uint16_t y) override { SDL_WarpMouse(x, y); }
};

} // namespace

Platform& sdlPlatform()
{
    // A function-local static, built on the first call and shared by every later one.
    static SdlPlatform platform;
    return platform;
}

} // namespace base

// A real OpenGL window of the program's size and drawing set-up, for tests that read pixels back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Colour.h"
#include "base/Game.h"

namespace testing_support {

struct Pixel {
    uint8_t r, g, b, a;
};

class GlWindow {
public:
    static constexpr int Width = 1024;
    static constexpr int Height = 768;

    // Opens the window through the program's own Game and sets up screen space as the main loop does.
    GlWindow();
    bool ok() const;

    // Clears colour and depth to the given colour.
    void clear(const base::Colour& colour = base::Colour::black);
    // The drawn pixel at (x, y) in screen space (origin bottom-left), read from the back buffer.
    Pixel pixel(int x, int y) const;
    // The whole back buffer as RGBA rows from the top, as an image file shows it.
    std::vector<uint8_t> capture() const;
    bool savePng(const std::string& path) const;
    // Shows the back buffer.
    void swap();

private:
    base::Game game_;
};

} // namespace testing_support

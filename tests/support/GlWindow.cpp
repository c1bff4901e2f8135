// Pixel read-back from a real window opened the way the program opens it.
#include "tests/support/GlWindow.h"

#include <SDL.h>

#include <GL/gl.h>

#include "base/ScreenSpace.h"
#include "tools/PngWriter.h"

namespace testing_support {

GlWindow::GlWindow() : game_(Width, Height, 32, false)
{
    // This runs in the body, after game_ has been constructed.
    base::setupScreenSpace(Width, Height);
}

bool GlWindow::ok() const
{
    // Both conditions must hold: Game did not refuse, and SDL reports a video surface.
    return !game_.refused() && SDL_GetVideoSurface() != nullptr;
}

void GlWindow::clear(const base::Colour& colour)
{
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Pixel GlWindow::pixel(int x, int y) const
{
    Pixel p{};
    // With an alignment of 1 there is no row padding, so a 1×1 RGBA read fills the 4-byte Pixel
    // exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    return p;
}

std::vector<uint8_t> GlWindow::capture() const
{
    std::vector<uint8_t> bottomUp(static_cast<size_t>(Width) * Height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t row = static_cast<size_t>(Width) * 4;
    for (int y = 0; y < Height; ++y) {
        // glReadPixels returns rows from the bottom, so output row y takes row Height-1-y; row 0
        // comes from row 767.
        std::copy_n(bottomUp.begin() + static_cast<long>(row * static_cast<size_t>(Height - 1 - y)), row,
                    topDown.begin() + static_cast<long>(row * static_cast<size_t>(y)));
    }
    return topDown;
}

bool GlWindow::savePng(const std::string& path) const
{
    return tools::writePng(path, Width, Height, capture());
}

void GlWindow::swap()
{
    SDL_GL_SwapBuffers();
}

} // namespace testing_support

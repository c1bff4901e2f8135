// Builds the synthetic glyph sheet: start markers on the top row, end markers one row below the glyphs.
#include "tests/GuiGlyphSheet.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "tools/PngWriter.h"

namespace testing_support {

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

constexpr Rgba StartMarker{255, 0, 0, 255};
constexpr Rgba EndMarker{0, 0, 255, 255};
constexpr Rgba Background{0, 0, 0, 0};
constexpr Rgba Ink{255, 255, 255, 255};

class Sheet {
public:
    Sheet(int width, int height) : width_(width), height_(height), rgba_(static_cast<size_t>(width * height) * 4, 0) {}

    void set(int x, int y, Rgba colour)
    {
        uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
        p[3] = colour.a;
    }
    bool write(const std::string& path) const { return tools::writePng(path, width_, height_, rgba_); }

private:
    int width_;
    int height_;
    std::vector<uint8_t> rgba_;
};

} // namespace

int sheetGlyphWidth(int code)
{
    return code == ' ' ? 4 : 3 + code % 5;
}

std::unique_ptr<base::Font> makeSheetFont(const std::string& name)
{
    // Glyphs side by side with a one-pixel gap; the last end marker needs one column more.
    int width = 0;
    for (int code = 32; code < 128; ++code) width += sheetGlyphWidth(code) + 1;
    Sheet sheet(width, SheetGlyphHeight + 1);
    for (int y = 0; y <= SheetGlyphHeight; ++y) {
        for (int x = 0; x < width; ++x) sheet.set(x, y, Background);
    }
    int left = 0;
    for (int code = 32; code < 128; ++code) {
        const int w = sheetGlyphWidth(code);
        if (code != ' ') {
            for (int y = 0; y < SheetGlyphHeight; ++y) {
                for (int x = left; x < left + w; ++x) sheet.set(x, y, Ink);
            }
        }
        sheet.set(left, 0, StartMarker);
        sheet.set(left + w, SheetGlyphHeight, EndMarker);
        left += w + 1;
    }
    // The end-marker sample lies inside the blank, which otherwise stays background.
    sheet.set(1, 0, EndMarker);

    const std::string path = name + "_" + std::to_string(getpid()) + ".png";
    if (!sheet.write(path)) return nullptr;
    auto font = std::make_unique<base::Font>(path.c_str());
    std::remove(path.c_str());
    return font;
}

} // namespace testing_support

// Glyph sheet rendering with FreeType: one cell per character, packed in rows, with marker pixels around each.
#include "tools/GlyphSheetMaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace tools {

namespace {

constexpr int FirstCode = 32;
constexpr int LastCode = 126;
// Powers of two, which every OpenGL version takes as a texture size.
constexpr int SheetWidth = 512;
constexpr int SheetHeight = 64;
// Between cells, so that filtering never mixes neighbouring glyphs; end markers sit in these gaps.
constexpr int Gap = 1;

struct Rgba {
    uint8_t r, g, b, a;
};
constexpr Rgba StartMarker{255, 0, 0, 255};
constexpr Rgba EndMarker{0, 0, 255, 255};
constexpr Rgba Background{255, 255, 255, 0};

// A rendered character: its coverage bitmap and where it lies against the pen and the baseline.
struct Rendered {
    int advance = 0;
    int left = 0; // bitmap's left edge from the pen
    int top = 0;  // bitmap's top row above the baseline
    int columns = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;

    // The cell holds the whole advance and every inked pixel.
    int cellLeft() const { return std::min(0, left); }
    int cellWidth() const { return std::max(advance, left + columns) - cellLeft(); }
};

class Face {
public:
    ~Face()
    {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

    bool open(const std::string& path, int pixelSize, std::string& error)
    {
        if (FT_Init_FreeType(&library_) != 0) {
            error = "FreeType cannot start";
            return false;
        }
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
            error = "cannot open the typeface " + path;
            return false;
        }
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            error = "the typeface has no size of " + std::to_string(pixelSize) + " pixels";
            return false;
        }
        return true;
    }

    bool render(int code, Rendered& out, std::string& error)
    {
        if (FT_Load_Char(face_, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
            error = "cannot render character " + std::to_string(code);
            return false;
        }
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.rows > 0 && (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < 0)) {
            error = "character " + std::to_string(code) + " is not an 8-bit coverage bitmap";
            return false;
        }
        out.advance = static_cast<int>(slot->advance.x >> 6);
        out.left = slot->bitmap_left;
        out.top = slot->bitmap_top;
        out.columns = static_cast<int>(bitmap.width);
        out.rows = static_cast<int>(bitmap.rows);
        out.coverage.resize(static_cast<size_t>(out.columns) * static_cast<size_t>(out.rows));
        for (int y = 0; y < out.rows; ++y) {
            std::copy_n(bitmap.buffer + static_cast<size_t>(y) * static_cast<size_t>(bitmap.pitch),
                        static_cast<size_t>(out.columns),
                        out.coverage.begin() + static_cast<long>(y) * out.columns);
        }
        return true;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

void put(GlyphSheet& sheet, int x, int y, Rgba colour)
{
    uint8_t* pixel = sheet.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(sheet.width) + static_cast<size_t>(x)) * 4;
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
    pixel[3] = colour.a;
}

} // namespace

bool makeGlyphSheet(const std::string& fontPath, int pixelSize, GlyphSheet& sheet, std::string& error)
{
    Face face;
    if (!face.open(fontPath, pixelSize, error)) return false;
    std::vector<Rendered> characters(LastCode - FirstCode + 1);
    for (int code = FirstCode; code <= LastCode; ++code) {
        if (!face.render(code, characters[static_cast<size_t>(code - FirstCode)], error)) return false;
    }

    // Every cell has the line's full height; its top row stays empty for the start marker.
    int ascent = 0;
    int descent = 0;
    for (const Rendered& c : characters) {
        ascent = std::max(ascent, c.top + 1);
        descent = std::max(descent, c.rows - c.top);
    }
    const int cellHeight = ascent + descent;

    sheet.width = SheetWidth;
    sheet.height = SheetHeight;
    sheet.rgba.assign(static_cast<size_t>(SheetWidth) * SheetHeight * 4, 0);
    for (int y = 0; y < SheetHeight; ++y) {
        for (int x = 0; x < SheetWidth; ++x) put(sheet, x, y, Background);
    }

    int left = 0;
    int top = 0;
    for (const Rendered& c : characters) {
        const int width = c.cellWidth();
        if (left + width + Gap > SheetWidth) {
            left = 0;
            top += cellHeight + Gap;
        }
        if (top + cellHeight + Gap > SheetHeight) {
            error = "the glyphs do not fit a sheet of " + std::to_string(SheetWidth) + " by " + std::to_string(SheetHeight);
            return false;
        }
        for (int y = 0; y < c.rows; ++y) {
            for (int x = 0; x < c.columns; ++x) {
                const uint8_t coverage = c.coverage[static_cast<size_t>(y * c.columns + x)];
                if (coverage == 0) continue;
                put(sheet, left + c.left - c.cellLeft() + x, top + ascent - c.top + y, Rgba{255, 255, 255, coverage});
            }
        }
        put(sheet, left, top, StartMarker);
        put(sheet, left + width, top + cellHeight, EndMarker);
        left += width + Gap;
    }
    put(sheet, 1, 0, EndMarker);
    return true;
}

} // namespace tools

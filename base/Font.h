// Bitmap font drawn from one glyph sheet whose glyph rectangles are marked by coloured pixels in the sheet itself.
#pragma once

#include <cstdint>

namespace base {

struct Glyph {
    int32_t x;      // top-left pixel in the sheet, rows counted from the top
    int32_t y;
    int32_t width;  // a glyph whose width or height is not positive is absent
    int32_t height;
};

class Font {
public:
    static constexpr int GlyphCount = 128;

    // Loads the sheet found through the resource locations, or by its bare name. Always usable:
    // a sheet that cannot be loaded leaves texture 0 and no glyphs.
    explicit Font(const char* fileName);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Sum of the glyph widths of every character; line ends add nothing. Measures saturate at
    // TextExtentLimit (base/TextLayout.h), however large the glyphs and long the text.
    int textWidth(const char* text) const;
    // Sum over the lines of the tallest glyph on each.
    int textHeight(const char* text) const;
    // Draws with the pen's bottom-left corner at (x, y) in the current colour; false, drawing
    // nothing, for an absent or empty text. Glyphs beyond TextExtentLimit are not drawn.
    bool drawText(int x, int y, const char* text) const;
    bool drawTextF(int x, int y, const char* format, ...) const __attribute__((format(printf, 4, 5)));

    uint32_t texture() const { return texture_; }
    int sheetWidth() const { return sheetWidth_; }
    int sheetHeight() const { return sheetHeight_; }
    const Glyph& glyph(int code) const;

private:
    uint32_t texture_ = 0;
    int32_t sheetWidth_ = 0;
    int32_t sheetHeight_ = 0;
    Glyph glyphs_[GlyphCount] = {};
};

} // namespace base

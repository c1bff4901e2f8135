// Where a text's glyphs go and how much room it takes, from a glyph table alone.
#pragma once

#include <cstdint>

#include "base/Font.h"

namespace base {

using GlyphTable = Glyph[Font::GlyphCount];

// Measures and pen positions end this many pixels from the origin, far beyond any screen: a measure
// saturates here and no glyph is placed beyond it. The headroom below the int range lets callers add a
// position or a margin to a measure without overflow, whatever the sheet's glyph sizes and the text's length.
constexpr int TextExtentLimit = 1 << 30;

// The glyph of a character; characters above 127 have no slot and get the absent glyph.
const Glyph& glyphOf(const GlyphTable& glyphs, char character);

// Sum of the glyph widths of every character; line ends add nothing. 0 for no text. Held within
// plus or minus TextExtentLimit.
int textWidth(const GlyphTable& glyphs, const char* text);
// Sum over the lines (cut at each line end, the last line included) of the tallest glyph on each.
// Held within TextExtentLimit.
int textHeight(const GlyphTable& glyphs, const char* text);

// A running sum of glyph sizes: 64 bits, held within plus or minus 2^62 so that no number of 32-bit
// steps can overflow it. Anything that far out is beyond TextExtentLimit anyway.
inline int64_t advanceExtent(int64_t sum, int32_t step)
{
    constexpr int64_t bound = int64_t{1} << 62;
    const int64_t next = sum + step;
    return next > bound ? bound : next < -bound ? -bound : next;
}

// Whether a glyph of this size at this pen lies wholly within plus or minus TextExtentLimit.
inline bool withinExtent(int64_t penX, int64_t penY, const Glyph& glyph)
{
    return penX >= -TextExtentLimit && penX + glyph.width <= TextExtentLimit && penY >= -TextExtentLimit
        && penY + glyph.height <= TextExtentLimit;
}

// Walks the pen over the text from (x, y), the bottom-left corner of the first line, and calls
// place(glyph, penX, penY) for every glyph with positive width and height that lies within
// TextExtentLimit. The pen moves right by each glyph's width; a line end sends it back to x and down
// by the tallest glyph of its line.
template <typename Place>
void layoutText(const GlyphTable& glyphs, int x, int y, const char* text, Place&& place)
{
    int64_t penX = x;
    int64_t penY = y;
    int32_t lineHeight = 0;
    for (const char* c = text; *c; ++c) {
        const Glyph& glyph = glyphOf(glyphs, *c);
        if (glyph.height > lineHeight) lineHeight = glyph.height;
        if (glyph.width > 0 && glyph.height > 0 && withinExtent(penX, penY, glyph)) {
            place(glyph, static_cast<int>(penX), static_cast<int>(penY));
        }
        penX = advanceExtent(penX, glyph.width);
        if (*c == '\n') {
            penX = x;
            penY = advanceExtent(penY, -lineHeight);
            lineHeight = 0;
        }
    }
}

} // namespace base

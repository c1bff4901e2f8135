// Where a text's glyphs go and how much room it takes, from a glyph table alone.
#pragma once

#include "base/Font.h"

namespace base {

using GlyphTable = Glyph[Font::GlyphCount];

// The glyph of a character; characters above 127 have no slot and get the absent glyph.
const Glyph& glyphOf(const GlyphTable& glyphs, char character);

// Sum of the glyph widths of every character; line ends add nothing. 0 for no text.
int textWidth(const GlyphTable& glyphs, const char* text);
// Sum over the lines (cut at each line end, the last line included) of the tallest glyph on each.
int textHeight(const GlyphTable& glyphs, const char* text);

// Walks the pen over the text from (x, y), the bottom-left corner of the first line, and calls
// place(glyph, penX, penY) for every glyph with positive width and height. The pen moves right by
// each glyph's width; a line end sends it back to x and down by the tallest glyph of its line.
template <typename Place>
void layoutText(const GlyphTable& glyphs, int x, int y, const char* text, Place&& place)
{
    int penX = x;
    int penY = y;
    int lineHeight = 0;
    for (const char* c = text; *c; ++c) {
        const Glyph& glyph = glyphOf(glyphs, *c);
        if (glyph.height > lineHeight) lineHeight = glyph.height;
        if (glyph.width > 0 && glyph.height > 0) place(glyph, penX, penY);
        penX += glyph.width;
        if (*c == '\n') {
            penX = x;
            penY -= lineHeight;
            lineHeight = 0;
        }
    }
}

} // namespace base

// Text measures over a glyph table.
#include "base/TextLayout.h"

namespace base {

namespace {

int clampToExtent(int64_t measure)
{
    // Saturates at plus or minus TextExtentLimit; a width of 2^31 becomes 2^30.
    return static_cast<int>(measure > TextExtentLimit ? TextExtentLimit
                            : measure < -TextExtentLimit ? -TextExtentLimit : measure);
}

} // namespace

const Glyph& glyphOf(const GlyphTable& glyphs, char character)
{
    static const Glyph absent{};
    // Through unsigned char, so a byte above 127 becomes 128 to 255, not negative, and any code at
    // or beyond GlyphCount gets the absent glyph.
    const unsigned code = static_cast<unsigned char>(character);
    return code < static_cast<unsigned>(Font::GlyphCount) ? glyphs[code] : absent;
}

int textWidth(const GlyphTable& glyphs, const char* text)
{
    if (!text) return 0;
    int64_t width = 0;
    // Example: glyph widths 5, 7 and 6 for "abc" give 18.
    for (const char* c = text; *c; ++c) width = advanceExtent(width, glyphOf(glyphs, *c).width);
    return clampToExtent(width);
}

int textHeight(const GlyphTable& glyphs, const char* text)
{
    if (!text) return 0;
    int64_t height = 0;
    int32_t lineHeight = 0;
    for (const char* c = text; *c; ++c) {
        const Glyph& glyph = glyphOf(glyphs, *c);
        if (glyph.height > lineHeight) lineHeight = glyph.height;
        // The line end's own glyph height counts toward the line it closes.
        if (*c == '\n') {
            height = advanceExtent(height, lineHeight);
            lineHeight = 0;
        }
    }
    // The last line is added after the loop; text ending in a line end adds 0 for its empty last
    // line. Example: "ab\nc" with heights 10, 12 and 8 gives 12 + 8 = 20.
    return clampToExtent(advanceExtent(height, lineHeight));
}

} // namespace base

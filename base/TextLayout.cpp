// Text measures over a glyph table.
#include "base/TextLayout.h"

namespace base {

const Glyph& glyphOf(const GlyphTable& glyphs, char character)
{
    static const Glyph absent{};
    const unsigned code = static_cast<unsigned char>(character);
    return code < static_cast<unsigned>(Font::GlyphCount) ? glyphs[code] : absent;
}

int textWidth(const GlyphTable& glyphs, const char* text)
{
    if (!text) return 0;
    int width = 0;
    for (const char* c = text; *c; ++c) width += glyphOf(glyphs, *c).width;
    return width;
}

int textHeight(const GlyphTable& glyphs, const char* text)
{
    if (!text) return 0;
    int height = 0;
    int lineHeight = 0;
    for (const char* c = text; *c; ++c) {
        const Glyph& glyph = glyphOf(glyphs, *c);
        if (glyph.height > lineHeight) lineHeight = glyph.height;
        if (*c == '\n') {
            height += lineHeight;
            lineHeight = 0;
        }
    }
    return height + lineHeight;
}

} // namespace base

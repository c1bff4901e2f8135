// Renders the printable characters of a typeface into a glyph sheet that marks its glyphs with coloured pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct GlyphSheet {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height pixels, rows from the top
};

// Characters 32 to 126 of the typeface at pixelSize pixels, in white with their coverage in alpha on a
// transparent background. Each glyph's top-left pixel carries the start marker and the pixel just past its
// bottom-right corner the end marker; (0, 0) is the blank's start marker, (1, 0) the end-marker sample and
// (1, 1) the background. False, with the reason in error, when the typeface cannot be rendered or does not fit.
bool makeGlyphSheet(const std::string& fontPath, int pixelSize, GlyphSheet& sheet, std::string& error);

} // namespace tools

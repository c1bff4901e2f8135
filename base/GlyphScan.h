// Finds the glyph rectangles marked by coloured pixels in a glyph sheet held in raw pixel memory.
#pragma once

#include <cstdint>

#include "base/Font.h"

namespace base {

// A sheet's pixels as they lie in memory: rows from the top, each rowLength bytes apart (padding
// included), each pixel bytesPerPixel bytes. The scan paints its marker pixels over in place.
struct SheetPixels {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int rowLength = 0;
    int bytesPerPixel = 0;
};

// Zeroes the table, then fills it from the sheet's marker pixels: pixel (0, 0) is the start-marker
// colour, (1, 0) the end-marker colour, (1, 1) the background. Returns the number of glyphs found
// with positive width and height; 0 for a sheet that cannot hold the three samples, whose samples
// are not three different colours, or whose pixels are not 3 or 4 bytes.
int scanGlyphs(const SheetPixels& sheet, Glyph (&glyphs)[Font::GlyphCount]);

} // namespace base

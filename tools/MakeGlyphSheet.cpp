// Writes the glyph sheet of a typeface as a PNG: make_glyph_sheet <typeface.ttf> <pixel size> <sheet.png>.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/GlyphSheetMaker.h"
#include "tools/PngWriter.h"

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <typeface.ttf> <pixel size> <sheet.png>\n", argv[0]);
        return 2;
    }
    tools::GlyphSheet sheet;
    std::string error;
    if (!tools::makeGlyphSheet(argv[1], std::atoi(argv[2]), sheet, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!tools::writePng(argv[3], sheet.width, sheet.height, sheet.rgba)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

// A synthetic glyph sheet with exactly known glyph sizes, written as a PNG for the GUI tests' fonts.
#pragma once

#include <memory>
#include <string>

#include "base/Font.h"

namespace testing_support {

// The width of the glyph of a character code 32 to 127 in the synthetic sheet: the blank is 4 wide,
// the others 3 to 7 by their code.
int sheetGlyphWidth(int code);
// Every glyph of the synthetic sheet is this tall.
constexpr int SheetGlyphHeight = 12;

// Writes the sheet (codes 32 to 127 in one row, each glyph a solid white block, the blank empty) to a
// file of this process's own and loads it as a font.
std::unique_ptr<base::Font> makeSheetFont(const std::string& name);

} // namespace testing_support

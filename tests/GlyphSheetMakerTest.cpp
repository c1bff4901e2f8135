// The glyph sheet generator: its sheet follows the marker convention, and the shipped sheet is exactly its output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/GlyphScan.h"
#include "tools/GlyphSheetMaker.h"
#include "tools/PngWriter.h"

namespace fs = std::filesystem;

namespace {

// If the file cannot be opened, the stream reads nothing and an empty vector comes back. The
// shipped-sheet test relies on this with its emptiness check.
std::vector<char> bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// EXPECT rather than ASSERT keeps a helper that returns a value legal. On failure it records the
// error text and returns whatever the sheet holds.
tools::GlyphSheet freeSerif16()
{
    tools::GlyphSheet sheet;
    std::string error;
    EXPECT_TRUE(tools::makeGlyphSheet(ARVEX_FREESERIF, 16, sheet, error)) << error;
    return sheet;
}

} // namespace

TEST(GlyphSheetMaker, SheetMarksTheNinetyFivePrintableCharactersFromTheBlankOn)
{
    tools::GlyphSheet sheet = freeSerif16();
    // The pixels must be packed four bytes each with no row padding before the raw indexing below
    // is valid.
    ASSERT_EQ(sheet.rgba.size(), static_cast<size_t>(sheet.width * sheet.height * 4));
    const uint8_t background[4] = {255, 255, 255, 0};
    // In row-major order, byte 4 * (width + 1) starts pixel (1, 1).
    EXPECT_EQ(std::vector<uint8_t>(sheet.rgba.begin() + 4 * (sheet.width + 1), sheet.rgba.begin() + 4 * (sheet.width + 2)),
              std::vector<uint8_t>(background, background + 4)); // the background sample at (1, 1)

    base::Glyph glyphs[base::Font::GlyphCount];
    const base::SheetPixels pixels{sheet.rgba.data(), sheet.width, sheet.height, sheet.width * 4, 4};
    testing::internal::CaptureStdout();
    // 95 covers codes 32 to 126; code 127 gets no glyph, as checked below.
    EXPECT_EQ(base::scanGlyphs(pixels, glyphs), 95);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(glyphs[int{' '}].x, 0);
    EXPECT_EQ(glyphs[int{' '}].y, 0);
    for (int code = 32; code <= 126; ++code) {
        SCOPED_TRACE(code);
        EXPECT_GT(glyphs[code].width, 0);
        EXPECT_EQ(glyphs[code].height, glyphs[int{' '}].height); // one line height for every glyph
    }
    EXPECT_GE(glyphs[int{'M'}].width, glyphs[int{'i'}].width * 2); // proportional, as the typeface draws them
    EXPECT_EQ(glyphs[127].width, 0);

    // Where no glyph has ink the sheet is the background, so the painted-over markers disappear.
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
        const uint8_t* p = sheet.rgba.data() + i;
        ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << "pixel " << i / 4 << " is not white";
    }
}

TEST(GlyphSheetMaker, ShippedSheetIsTheGeneratorsOutputByteForByte)
{
    const tools::GlyphSheet sheet = freeSerif16();
    // mkdtemp rewrites the X's in place, so pattern then names the new directory.
    char pattern[] = "/tmp/arvex-sheet-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path generated = fs::path(pattern) / "freeserif16.png";
    ASSERT_TRUE(tools::writePng(generated.string(), sheet.width, sheet.height, sheet.rgba));
    const std::vector<char> shipped = bytesOf(fs::path(ARVEX_ASSETS_DIR) / "freeserif16.png");
    const std::vector<char> fresh = bytesOf(generated);
    // Removed before the assertions, so a failing assertion does not leave the directory behind.
    fs::remove_all(pattern);
    ASSERT_FALSE(shipped.empty());
    EXPECT_TRUE(shipped == fresh) << "regenerate it with make_glyph_sheet " << ARVEX_FREESERIF << " 16 assets/freeserif16.png";
}

TEST(GlyphSheetMaker, MissingTypefaceIsReported)
{
    tools::GlyphSheet sheet;
    std::string error;
    EXPECT_FALSE(tools::makeGlyphSheet("/nonexistent/typeface.ttf", 16, sheet, error));
    // The message names the path exactly as it was given.
    EXPECT_EQ(error, "cannot open the typeface /nonexistent/typeface.ttf");
}

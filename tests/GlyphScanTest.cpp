// The marker scan of glyph sheets built here pixel by pixel, in 24 and 32 bits, tight and padded rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/GlyphScan.h"

using base::Glyph;
using base::SheetPixels;

namespace {

// 'S' start marker, 'E' end marker, '.' background, '#' ink.
struct Colours {
    // Four bytes per colour. The 24-bit layouts copy only the first three, so alpha is dropped
    // there. The four colours still differ in those three bytes, so each case means the same in
    // both depths.
    uint8_t start[4], end[4], background[4], ink[4];
};
constexpr Colours colours{{255, 0, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}, {128, 128, 128, 200}};

// One pixel format that every case is run in.
struct Layout {
    const char* name;
    int bytesPerPixel;
    int padding; // bytes after each row, filled with start-marker bytes that the scan must never read
};
// In the padded layouts rowLength is larger than width * bytesPerPixel. A scan that stepped rows
// by the pixel width alone would read from the wrong place on every row after the first.
constexpr Layout layouts[] = {{"32-bit", 4, 0}, {"32-bit padded", 4, 8}, {"24-bit", 3, 0}, {"24-bit padded", 3, 5}};

// Turns text rows, one character per pixel, into the byte buffer the scan reads. The first string
// is row y = 0 at the lowest address. The scan's writes land in this buffer, so tests can inspect
// what it repainted.
class Sheet {
public:
    // All rows are expected to be as long as the first. For example, an 8-pixel row in "24-bit
    // padded" takes 8 * 3 + 5 = 29 bytes, so 4 rows take 116 bytes. An empty vector gives a 0 by 0
    // sheet with no bytes.
    Sheet(const std::vector<std::string>& rows, const Layout& layout)
        : width_(rows.empty() ? 0 : static_cast<int>(rows[0].size())), height_(static_cast<int>(rows.size())),
          bpp_(layout.bytesPerPixel), rowLength_(width_ * bpp_ + layout.padding),
          bytes_(static_cast<size_t>(rowLength_ * height_))
    {
        // The whole buffer gets the padding pattern first and the pixels overwrite it next, so
        // only each row's tail keeps the pattern.
        for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = paddingByte(static_cast<int>(i) % rowLength_);
        for (int y = 0; y < height_; ++y) {
            // Only bpp_ bytes are copied, which drops the alpha byte in 24-bit layouts.
            for (int x = 0; x < width_; ++x) std::memcpy(at(x, y), colourOf(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]), static_cast<size_t>(bpp_));
        }
    }

    // The fields are data, width, height, rowLength and bytesPerPixel. The data points into
    // bytes_, so the scan works on this sheet in place.
    SheetPixels pixels() { return SheetPixels{bytes_.data(), width_, height_, rowLength_, bpp_}; }
    // No bounds check; the row offset uses rowLength_, so padding is skipped over.
    uint8_t* at(int x, int y) { return bytes_.data() + y * rowLength_ + x * bpp_; }
    // Compares only bpp_ bytes, so a 24-bit pixel matches on its colour alone.
    bool is(int x, int y, char c) { return std::memcmp(at(x, y), colourOf(c), static_cast<size_t>(bpp_)) == 0; }
    // Checks that each row's tail, from byte width * bpp to rowLength, still holds the same
    // pattern the constructor wrote.
    bool paddingUntouched() const
    {
        for (int y = 0; y < height_; ++y) {
            for (int i = width_ * bpp_; i < rowLength_; ++i) {
                if (bytes_[static_cast<size_t>(y * rowLength_ + i)] != paddingByte(i)) return false;
            }
        }
        return true;
    }
    // Any character other than 'S', 'E' or '#' counts background pixels.
    int countOf(char c)
    {
        int count = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) count += is(x, y, c) ? 1 : 0;
        }
        return count;
    }

private:
    // The tail begins at width * bpp, a multiple of bpp. A read that strays into it at pixel
    // alignment therefore meets whole start-marker pixels, which would open bogus glyphs.
    uint8_t paddingByte(int indexInRow) const { return colours.start[indexInRow % bpp_]; }
    // Every unlisted character, '.' included, maps to the background.
    static const uint8_t* colourOf(char c)
    {
        switch (c) {
        case 'S': return colours.start;
        case 'E': return colours.end;
        case '#': return colours.ink;
        default: return colours.background;
        }
    }

    int width_, height_, bpp_, rowLength_;
    std::vector<uint8_t> bytes_;
};

// The rectangle expected at one table code.
struct Expected {
    int code;
    Glyph glyph;
};

// found is the count scanGlyphs must return; output is its exact expected stdout.
struct Case {
    const char* name;
    std::vector<std::string> rows;
    int found;
    std::vector<Expected> glyphs; // every other code must stay all zero
    std::string output;
};

// The start sample is read at (0, 0), the end sample at (1, 0) and the background sample at (1,
// 1). A glyph is {start x, start y, end x - start x, end y - start y}, so in the first case the
// start at (4, 0) and end at (7, 3) give {4, 0, 3, 3}. found counts only glyphs with both width
// and height above zero. One row or one column leaves no pixel for a sample, so nothing is found.
const std::vector<Case> cases = {
    {"two glyphs closed in order",
     {"SE..S...",
      "..#...#.",
      "...E.#..",
      ".......E"},
     2, {{32, {0, 0, 3, 2}}, {33, {4, 0, 3, 3}}}, ""},
    {"end markers close first in, first out across rows",
     {"SE.S.S..",
      "........",
      ".E..E...",
      "......E."},
     3, {{32, {0, 0, 1, 2}}, {33, {3, 0, 1, 2}}, {34, {5, 0, 1, 3}}}, ""},
    {"start and end samples equal", {"SS..", "....", "..E."}, 0, {}, ""},
    {"start and background samples equal", {"SE..", ".S..", "..E."}, 0, {}, ""},
    {"end and background samples equal", {"S...", "....", "..E."}, 0, {}, ""},
    {"one pixel", {"S"}, 0, {}, ""},
    {"one row", {"SE.E"}, 0, {}, ""},
    {"one column", {"S", "E", "."}, 0, {}, ""},
    {"end marker with no open glyph stops the scan and keeps what was found",
     {"SE..",
      "....",
      ".E.E",
      "S..E"},
     1, {{32, {0, 0, 1, 2}}}, "Error extracting character '!' at (3, 2)\n"},
    {"end marker after every open glyph was closed without a whole glyph",
     {"SE..", "E...", "..E."}, 0, {{32, {0, 0, 0, 1}}}, "Error extracting character '!' at (2, 2)\n"},
    {"start marker never closed leaves its glyph absent",
     {"SE.S",
      "....",
      "..E."},
     1, {{32, {0, 0, 2, 2}}, {33, {3, 0, 0, 0}}}, ""},
    {"end marker on the start's own row closes a glyph of no height",
     {"SE.E..",
      "......"},
     0, {{32, {0, 0, 3, 0}}}, ""},
    {"end marker left of the start closes a glyph of no width",
     {"SE.S..",
      "......",
      "..EE.."},
     1, {{32, {0, 0, 2, 2}}, {33, {3, 0, 0, 2}}}, ""},
};

// Every code missing from expected must be all zero. If a code were listed twice, the last entry
// would win.
void expectTable(const Glyph (&table)[base::Font::GlyphCount], const std::vector<Expected>& expected)
{
    for (int code = 0; code < base::Font::GlyphCount; ++code) {
        Glyph want{};
        for (const Expected& e : expected) {
            if (e.code == code) want = e.glyph;
        }
        const Glyph& got = table[code];
        EXPECT_TRUE(got.x == want.x && got.y == want.y && got.width == want.width && got.height == want.height)
            << "code " << code << ": got {" << got.x << ", " << got.y << ", " << got.width << ", " << got.height
            << "}, want {" << want.x << ", " << want.y << ", " << want.width << ", " << want.height << "}";
    }
}

} // namespace

TEST(GlyphScan, MarkerRulesInEveryPixelLayout)
{
    for (const Layout& layout : layouts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(layout.name) + ": " + c.name);
            Sheet sheet(c.rows, layout);
            // The 0x5A fill makes every field nonzero, so any entry the scan failed to reset would
            // be caught.
            Glyph table[base::Font::GlyphCount];
            std::memset(table, 0x5A, sizeof table); // the scan starts from a zeroed table
            // Capture must start before the call, since the scan's error and warning text goes to
            // stdout.
            testing::internal::CaptureStdout();
            const int found = base::scanGlyphs(sheet.pixels(), table);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
            EXPECT_EQ(found, c.found);
            expectTable(table, c.glyphs);
            // Checked after the scan, which repaints marker pixels, so any write past a row's
            // pixels shows here.
            EXPECT_TRUE(sheet.paddingUntouched());
        }
    }
}

TEST(GlyphScan, MarkerPixelsAndTheEndSampleBecomeBackground)
{
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        // cases[0] has two glyphs and three ink pixels.
        Sheet sheet(cases[0].rows, layout);
        Glyph table[base::Font::GlyphCount];
        ASSERT_EQ(base::scanGlyphs(sheet.pixels(), table), 2);
        EXPECT_EQ(sheet.countOf('S'), 0);
        EXPECT_EQ(sheet.countOf('E'), 0);
        EXPECT_EQ(sheet.countOf('#'), 3); // ink is left alone
        // (0, 0) and (1, 0) hold the start and end samples and are repainted too.
        EXPECT_TRUE(sheet.is(0, 0, '.'));
        EXPECT_TRUE(sheet.is(1, 0, '.'));
    }
}

TEST(GlyphScan, SheetsThatCannotBeScannedLeaveAZeroTableAndAreNotRead)
{
    Glyph table[base::Font::GlyphCount];
    std::memset(table, 0x5A, sizeof table);
    // An empty SheetPixels must still leave the table zeroed.
    EXPECT_EQ(base::scanGlyphs(SheetPixels{}, table), 0);
    expectTable(table, {});

    Sheet sheet(cases[0].rows, layouts[0]);
    SheetPixels depth16 = sheet.pixels();
    depth16.bytesPerPixel = 2;
    EXPECT_EQ(base::scanGlyphs(depth16, table), 0);
    SheetPixels shortRows = sheet.pixels();
    // For the 8-pixel sheet this gives 8 * 4 - 1 = 31, one byte short of a row.
    shortRows.rowLength = shortRows.width * 4 - 1;
    EXPECT_EQ(base::scanGlyphs(shortRows, table), 0);
    // Both start markers are still there, so the rejected calls wrote nothing into the pixels.
    EXPECT_EQ(sheet.countOf('S'), 2); // nothing painted over
}

TEST(GlyphScan, StartMarkersBeyondCode127AreIgnoredWithoutLeavingTheTable)
{
    // 100 glyphs, each one pixel wide and two high: the blank starts at x = 0 (the end sample at
    // x = 1 between), glyph i > 0 at x = i + 1; each ends one pixel right of its start, two rows down.
    const int glyphCount = 100;
    // The row is 2 + 99 + 1 = 102 pixels. Glyph i from 1 to 99 starts at x = i + 1, so the starts
    // run from 2 to 100 and the ends from 3 to 101.
    std::string starts = "SE" + std::string(glyphCount - 1, 'S') + ".";
    std::string ends(starts.size(), '.');
    ends[1] = 'E';
    for (int i = 1; i < glyphCount; ++i) ends[static_cast<size_t>(i + 2)] = 'E';
    const std::vector<std::string> rows = {starts, std::string(starts.size(), '.'), ends};

    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        Sheet sheet(rows, layout);
        Glyph table[base::Font::GlyphCount]; // a write past its end is a stack overflow under the sanitizers
        testing::internal::CaptureStdout();
        // The table holds codes 32 to 127, which is 96 entries, so the last 4 of the 100 starts
        // are dropped.
        EXPECT_EQ(base::scanGlyphs(sheet.pixels(), table), 96);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: 4 glyphs beyond code 127 ignored\n");
        std::vector<Expected> expected = {{32, {0, 0, 1, 2}}};
        // Code 33 is the second glyph and starts at x = 33 - 32 + 1 = 2.
        for (int code = 33; code < 128; ++code) expected.push_back({code, {code - 32 + 1, 0, 1, 2}});
        expectTable(table, expected);
        // The dropped glyphs' markers are repainted as well.
        EXPECT_EQ(sheet.countOf('S'), 0);
        EXPECT_EQ(sheet.countOf('E'), 0);
    }
}

// Text measures and the pen rules over a hand-made glyph table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/GlyphScan.h"
#include "base/TextLayout.h"

using base::Glyph;

namespace {

struct Placed {
    int code; // identified by the glyph's x, which the table below makes the character code
    int x, y;
    bool operator==(const Placed& o) const { return code == o.code && x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& out, const Placed& p)
{
    return out << "'" << static_cast<char>(p.code) << "' at (" << p.x << ", " << p.y << ")";
}

struct Table {
    Glyph glyphs[base::Font::GlyphCount] = {};
    Table()
    {
        set('a', 5, 10);
        set('b', 7, 14);
        set('c', 3, 8);
        set(' ', 4, 12);
    }
    void set(char c, int width, int height)
    {
        glyphs[static_cast<unsigned char>(c)] = Glyph{c, 0, width, height};
    }
    std::vector<Placed> layout(int x, int y, const char* text) const
    {
        std::vector<Placed> placed;
        base::layoutText(glyphs, x, y, text, [&](const Glyph& g, int penX, int penY) {
            placed.push_back({g.x, penX, penY});
        });
        return placed;
    }
};

// A 24-bit sheet in raw pixels holding one glyph, the blank, of (width - 1) by (height - 1) pixels:
// the start marker at (0, 0), the end-marker sample at (1, 0) and the blank's end marker in the
// bottom-right corner.
struct OneGlyphSheet {
    Glyph glyphs[base::Font::GlyphCount] = {};
    OneGlyphSheet(int width, int height)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 255);
        const auto paint = [&](int x, int y, const uint8_t (&colour)[3]) {
            std::memcpy(&pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3],
                        colour, 3);
        };
        const uint8_t start[3] = {255, 0, 0};
        const uint8_t end[3] = {0, 0, 255};
        paint(0, 0, start);
        paint(1, 0, end);
        paint(width - 1, height - 1, end);
        const base::SheetPixels sheet{pixels.data(), width, height, width * 3, 3};
        EXPECT_EQ(base::scanGlyphs(sheet, glyphs), 1);
    }
};

std::string repeated(const char* unit, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += unit;
    return text;
}

} // namespace

TEST(TextLayout, MeasuresSumWidthsAndTheTallestGlyphOfEachLine)
{
    const Table t;
    struct Case {
        const char* text;
        int width;
        int height;
    } cases[] = {
        {"", 0, 0},
        {"a", 5, 10},
        {"ab", 12, 14},
        {"ab\nca", 20, 14 + 10},    // every line's width counts, not the widest line's
        {"a\n", 5, 10},             // the empty last line adds nothing
        {"\n\n", 0, 0},
        {"a\n\nb", 12, 10 + 0 + 14},
        {"a\tb\x01", 12, 14},       // control characters have no glyph
        {"a\xC3\xA9" "b\xFF", 12, 14}, // nor do characters above 127
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base::textWidth(t.glyphs, c.text), c.width);
        EXPECT_EQ(base::textHeight(t.glyphs, c.text), c.height);
    }
    EXPECT_EQ(base::textWidth(t.glyphs, nullptr), 0);
    EXPECT_EQ(base::textHeight(t.glyphs, nullptr), 0);
}

TEST(TextLayout, PenMovesRightByWidthAndDownByTheLineHeightAtEachLineEnd)
{
    const Table t;
    EXPECT_EQ(t.layout(100, 200, "ab\nca"),
              (std::vector<Placed>{{'a', 100, 200}, {'b', 105, 200}, {'c', 100, 186}, {'a', 103, 186}}));
    EXPECT_EQ(t.layout(100, 200, "c\n\na"), (std::vector<Placed>{{'c', 100, 200}, {'a', 100, 192}}));
    EXPECT_EQ(t.layout(0, 0, "a b"), (std::vector<Placed>{{'a', 0, 0}, {' ', 5, 0}, {'b', 9, 0}}));
    EXPECT_EQ(t.layout(10, 50, "a\xE9\x80" "b"), (std::vector<Placed>{{'a', 10, 50}, {'b', 15, 50}}));
    EXPECT_TRUE(t.layout(10, 10, "\n").empty());
}

TEST(TextLayout, GlyphsWithoutWidthOrHeightArePlacedNowhere)
{
    Table t;
    t.set('z', 6, 0);  // closed on its own row
    t.set('y', 0, 9);  // closed below its start
    EXPECT_EQ(t.layout(0, 0, "zaya"), (std::vector<Placed>{{'a', 6, 0}, {'a', 11, 0}}));
    EXPECT_EQ(base::textHeight(t.glyphs, "y\nz"), 9);
}

TEST(TextLayout, MeasuresOfHugeGlyphsSaturateInsteadOfOverflowing)
{
    const OneGlyphSheet wide(16383, 3); // the blank is 16,382 by 2 pixels
    const OneGlyphSheet tall(3, 16384); // the blank is 2 by 16,383 pixels
    ASSERT_EQ(base::glyphOf(wide.glyphs, ' ').width, 16382);
    ASSERT_EQ(base::glyphOf(tall.glyphs, ' ').height, 16383);
    constexpr int limit = base::TextExtentLimit;
    struct Case {
        const char* sheet;
        const OneGlyphSheet& font;
        const char* unit;
        int count;
        int width;
        int height;
    } cases[] = {
        {"wide", wide, " ", 1000, 16382000, 2},
        {"wide", wide, " ", 65544, 1073741808, 2}, // the last exact width below the limit
        {"wide", wide, " ", 65545, limit, 2},
        {"wide", wide, " ", 131090, limit, 2},     // past INT_MAX in 32 bits
        {"wide", wide, " \n", 131090, limit, 2 * 131090},
        {"tall", tall, " ", 131090, 2 * 131090, 16383},
        {"tall", tall, " \n", 65540, 2 * 65540, 1073741820}, // the last exact height below the limit
        {"tall", tall, " \n", 65541, 2 * 65541, limit},
        {"tall", tall, " \n", 131090, 2 * 131090, limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sheet) + ", " + std::to_string(c.count) + " times '" + c.unit + "'");
        const std::string text = repeated(c.unit, c.count);
        EXPECT_EQ(base::textWidth(c.font.glyphs, text.c_str()), c.width);
        EXPECT_EQ(base::textHeight(c.font.glyphs, text.c_str()), c.height);
    }

    // Negative widths (an end marker left of its start) saturate the other way.
    Table t;
    t.set('n', -2000000000, 1);
    EXPECT_EQ(base::textWidth(t.glyphs, "nnnn"), -limit);
    EXPECT_EQ(base::textWidth(t.glyphs, "nnnnaa"), -limit);
}

TEST(TextLayout, PenPlacesOnlyGlyphsWithinTheLimitAndKeepsCountingPastIt)
{
    const OneGlyphSheet wide(16383, 3);
    const OneGlyphSheet tall(3, 16384);
    constexpr int limit = base::TextExtentLimit;
    struct Case {
        const char* what;
        const OneGlyphSheet& font;
        int x, y;
        std::string text;
        int placed;
        Placed last; // code, pen x, pen y
    } cases[] = {
        // 65,544 blanks fit on the first line; the rest of it is off the limit, and the line end still
        // brings the pen back to x.
        {"a wide line", wide, 0, 0, repeated(" ", 131090) + "\n ", 65545, {' ', 0, -2}},
        {"a wide line from the left", wide, -limit, 5, repeated(" ", 131090), 131088, {' ', 1073725410, 5}}, // -limit + 131,087 blanks
        {"tall lines", tall, 7, 0, repeated(" \n", 131090), 65541, {' ', 7, -65540 * 16383}},
        {"a pen past the limit", wide, limit - 16381, 0, " ", 0, {}},
        {"a pen below the limit", tall, 0, -limit - 1, " ", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int placed = 0;
        Placed last{};
        bool inside = true;
        base::layoutText(c.font.glyphs, c.x, c.y, c.text.c_str(), [&](const Glyph& g, int penX, int penY) {
            ++placed;
            last = {' ', penX, penY};
            // The corners that drawing computes from the pen stay inside the limit.
            inside = inside && penX >= -limit && penX + g.width <= limit && penY >= -limit && penY + g.height <= limit;
        });
        EXPECT_EQ(placed, c.placed);
        EXPECT_TRUE(inside);
        if (c.placed > 0) {
            EXPECT_EQ(last, c.last);
        }
    }
}

// Text measures and the pen rules over a hand-made glyph table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

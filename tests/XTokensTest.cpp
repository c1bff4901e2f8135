// The .x reader's tokens: which spellings are numbers, names and keywords, and what each consumes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/XTokens.h"

using model::XTokens;

TEST(XTokens, FloatSpellings)
{
    // Whole marks cases whose texts are too long to count by hand; for these, the expected
    // consumption is the full string length.
    constexpr size_t Whole = SIZE_MAX;
    struct Case {
        const char* text;
        bool read;
        float value;
        size_t consumed;
    };
    // A number here needs a point with at least one digit on each side, except that "-.5" is read
    // while ".5" is refused. A leading '+' is refused and the exponent is not read. Every failure
    // leaves value at -9 and the cursor unmoved, without setting a rejection.
    const Case cases[] = {
        {"1.0", true, 1.0f, 3},
        {"-0.25;", true, -0.25f, 5},
        {"-.5", true, -0.5f, 3},
        {"007.50", true, 7.5f, 6},
        {"1.0e3", true, 1.0f, 3}, // the exponent is left unread
        {"1", false, 0, 0},
        {"1.", false, 0, 0},
        {"1.;", false, 0, 0},
        {".5", false, 0, 0},
        {"+1.0", false, 0, 0},
        {"-", false, 0, 0},
        {"-x", false, 0, 0},
        {"", false, 0, 0},
        // Any number of digits is read whole.
        {"0.00000000000000000000000000000000000000000000000000000000000000000000000000000000001", true, 0.0f, Whole},
        {"12345678901234567890.5", true, 12345678901234567890.5f, Whole},
    };
    for (const Case& c : cases) {
        XTokens tokens(c.text);
        float value = -9.0f;
        EXPECT_EQ(tokens.number(value), c.read) << '"' << c.text << '"';
        EXPECT_EQ(value, c.read ? c.value : -9.0f) << '"' << c.text << '"';
        const size_t consumed = c.consumed == Whole ? std::strlen(c.text) : c.consumed;
        EXPECT_EQ(static_cast<size_t>(tokens.cursor - tokens.text), consumed) << '"' << c.text << '"';
        EXPECT_FALSE(tokens.rejected()) << '"' << c.text << '"';
    }

    // Past the float range: refused, not infinite.
    const std::string hugeText = "1" + std::string(40, '0') + ".0";
    XTokens huge(hugeText.c_str());
    float value = 0;
    EXPECT_FALSE(huge.number(value));
    EXPECT_EQ(huge.rejection, "float out of range");
}

TEST(XTokens, IntegerSpellings)
{
    struct Case {
        const char* text;
        bool read;
        int32_t value;
        size_t consumed;
        bool rejected;
    };
    // Reading stops at the first non-digit, so "1.5" gives 1 after one character. Both int32_t
    // bounds are read. One past either bound, or a 30-digit value, fails with rejected() true,
    // value untouched and the cursor unmoved.
    const Case cases[] = {
        {"12;", true, 12, 2, false},
        {"-7", true, -7, 2, false},
        {"0042", true, 42, 4, false},
        {"1.5", true, 1, 1, false},
        {"2147483647", true, 2147483647, 10, false},
        {"-2147483648", true, INT32_MIN, 11, false},
        {"-", false, -9, 0, false},
        {"+3", false, -9, 0, false},
        {";", false, -9, 0, false},
        {"2147483648", false, -9, 0, true},
        {"-2147483649", false, -9, 0, true},
        {"123456789012345678901234567890", false, -9, 0, true},
    };
    for (const Case& c : cases) {
        XTokens tokens(c.text);
        int32_t value = -9;
        EXPECT_EQ(tokens.integer(value), c.read) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(static_cast<size_t>(tokens.cursor - tokens.text), c.consumed) << '"' << c.text << '"';
        EXPECT_EQ(tokens.rejected(), c.rejected) << '"' << c.text << '"';
    }
}

TEST(XTokens, NamesKeywordsAndComments)
{
    struct NameCase {
        const char* text;
        bool read;
        const char* name;
        size_t consumed;
    };
    // A quoted name is read between the quotes, with the cursor past the closing one. An unclosed
    // quote reads to the end: 5 characters for "open. An unquoted name stops at a blank, brace or
    // point. Failing on "{" still clears name from "old" to "".
    const NameCase names[] = {
        {"\"a b.png\";", true, "a b.png", 9},
        {"\"\"", true, "", 2}, // an empty quoted name still counts as read
        {"\"open", true, "open", 5},
        {"bone_12 {", true, "bone_12", 7},
        {"{", false, "", 0},
        {"tex.png", true, "tex", 3},
    };
    for (const NameCase& c : names) {
        XTokens tokens(c.text);
        std::string name = "old";
        EXPECT_EQ(tokens.name(name), c.read) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(static_cast<size_t>(tokens.cursor - tokens.text), c.consumed) << c.text;
    }
    // A name is not cut at any length.
    const std::string longName(200, 'n');
    XTokens longText(longName.c_str());
    std::string read;
    EXPECT_TRUE(longText.name(read));
    EXPECT_EQ(read, longName);

    // A keyword matches only when the next character cannot continue a name. So '{', a blank or
    // the end accept, while a letter, '_' or a digit refuse. The cursor moves only on a match.
    const std::pair<const char*, bool> keywords[] = {
        {"Frame {", true}, {"Frame", true}, {"Frame{", true}, {"FrameX", false}, {"Frame_", false}, {"Frame1", false}, {"Fram", false},
    };
    for (const auto& [text, matches] : keywords) {
        XTokens tokens(text);
        EXPECT_EQ(tokens.keyword("Frame"), matches) << text;
        EXPECT_EQ(tokens.cursor != tokens.text, matches) << text;
    }

    XTokens comments(" // Frame {\n\t/* a\n*/ /* b */// c\r\nnext /* open");
    comments.skipBlanksAndComments();
    EXPECT_TRUE(comments.keyword("next"));
    comments.skipBlanksAndComments();
    EXPECT_TRUE(comments.atEnd()); // an open comment runs to the end
    XTokens blanksOnly(" \t/* x */");
    blanksOnly.skipBlanks();
    EXPECT_EQ(blanksOnly.cursor - blanksOnly.text, 2);
    XTokens hash("# not a comment");
    hash.skipBlanksAndComments();
    EXPECT_EQ(hash.cursor, hash.text);

    XTokens lines("a\nb\n\nc");
    EXPECT_EQ(lines.lineOf(lines.text), 0);
    EXPECT_EQ(lines.lineOf(lines.end), 3);
}

TEST(XTokens, FloatsMatchTheRuntimeConversionBitForBit)
{
    // Random decimals of every length the quick conversion handles and beyond, plus halfway cases.
    uint32_t state = 7;
    // A fixed-seed linear congruential generator makes every run test the same texts. Shifting by
    // 8 keeps its upper 24 bits.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::vector<std::string> texts = {"0.5", "16777217.0", "16777219.0", "33554435.0", "0.000000059604644775390625",
        "340282346638528859811704183484516925440.0", "1.00000005960464477539062500000000001"};
    for (int i = 0; i < 200000; ++i) {
        // The whole part has 0 to 11 digits and the fraction 1 to 24. An empty whole part gets
        // "0", because a text starting with the point is refused.
        std::string text = next() % 2 ? "-" : "";
        const uint32_t whole = next() % 12, fraction = 1 + next() % 24;
        for (uint32_t d = 0; d < whole; ++d) text += static_cast<char>('0' + next() % 10);
        if (text.empty() || text == "-") text += '0';
        text += '.';
        for (uint32_t d = 0; d < fraction; ++d) text += static_cast<char>('0' + next() % 10);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        XTokens tokens(text.c_str());
        float value = 0;
        ASSERT_TRUE(tokens.number(value)) << text;
        const float expected = std::strtof(text.c_str(), nullptr);
        // The float bits are compared through memcpy, so the result must match std::strtof's
        // rounding exactly, including the sign of zero.
        uint32_t got, want;
        std::memcpy(&got, &value, 4);
        std::memcpy(&want, &expected, 4);
        ASSERT_EQ(got, want) << text;
    }
}

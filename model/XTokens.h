// The .x text reader's tokens: blanks, comments, literals, keywords, names, integers and floats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace model {

// A cursor over one NUL-terminated text. Every token advances the cursor when it matches and leaves it
// where it was otherwise. A token that meets something the reader must refuse (an integer beyond 32 bits, a
// float beyond the float range) records a rejection, which fails the whole load.
class XTokens {
public:
    explicit XTokens(const char* text);

    // Tab, space, carriage return and line feed.
    void skipBlanks()
    {
        while (cursor < end && isBlank(*cursor)) ++cursor;
    }
    // Blanks, "//" comments up to the line feed and "/*" comments up to and including "*/".
    void skipBlanksAndComments();
    // The exact bytes at the cursor.
    template <size_t N>
    bool literal(const char (&bytes)[N])
    {
        constexpr size_t length = N - 1;
        if (bytesLeft() < length || std::memcmp(cursor, bytes, length) != 0) return false;
        cursor += length;
        return true;
    }
    // A literal not followed by a letter, a digit or an underscore.
    template <size_t N>
    bool keyword(const char (&word)[N])
    {
        constexpr size_t length = N - 1;
        if (bytesLeft() < length || std::memcmp(cursor, word, length) != 0) return false;
        if (cursor + length < end && isWordChar(cursor[length])) return false;
        cursor += length;
        return true;
    }
    // A double-quoted string (closing quote optional at the end of the text) or an identifier, which may be
    // empty. True when a quoted string or at least one identifier character was read.
    bool name(std::string& out);
    // Optional "-" and one or more digits; false, with out unchanged, when absent or beyond 32 bits.
    bool integer(int32_t& out);
    // "-" or a digit, digits, a point and one or more digits; false, with out unchanged, when absent or not
    // a finite float.
    bool number(float& out);

    bool atEnd() const { return cursor >= end; }
    size_t bytesLeft() const { return static_cast<size_t>(end - cursor); }
    // Number of line feeds before the position: the first line is line 0.
    int lineOf(const char* position) const;

    // Records the first rejection with the place it was found: the cursor, or the given position.
    bool reject(const std::string& what);
    bool reject(const std::string& what, const char* at);
    bool rejected() const { return !rejection.empty(); }

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isWordChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

    const char* text;   // start of the whole text
    const char* cursor; // current position
    const char* end;    // the terminating NUL
    std::string rejection;
    const char* rejectedAt = nullptr;
};

} // namespace model

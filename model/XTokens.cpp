// Token matching of the .x text reader, each token checked against the end of the text.
#include "model/XTokens.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace model {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWordChar(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

} // namespace

XTokens::XTokens(const char* text_) : text(text_), cursor(text_), end(text_ + std::strlen(text_)) {}

void XTokens::skipBlanks()
{
    while (cursor < end && isBlank(*cursor)) ++cursor;
}

void XTokens::skipBlanksAndComments()
{
    for (;;) {
        const char* before = cursor;
        if (end - cursor >= 2 && cursor[0] == '/' && cursor[1] == '/') {
            cursor = std::find(cursor, end, '\n');
        }
        if (end - cursor >= 2 && cursor[0] == '/' && cursor[1] == '*') {
            static constexpr char closing[] = "*/";
            const char* close = std::search(cursor + 2, end, closing, closing + 2);
            cursor = close == end ? end : close + 2;
        }
        skipBlanks();
        if (cursor == before) return;
    }
}

bool XTokens::literal(const char* bytes)
{
    const size_t length = std::strlen(bytes);
    if (bytesLeft() < length || std::memcmp(cursor, bytes, length) != 0) return false;
    cursor += length;
    return true;
}

bool XTokens::keyword(const char* word)
{
    const size_t length = std::strlen(word);
    if (bytesLeft() < length || std::memcmp(cursor, word, length) != 0) return false;
    if (cursor + length < end && isWordChar(cursor[length])) return false;
    cursor += length;
    return true;
}

bool XTokens::name(std::string& out)
{
    if (cursor < end && *cursor == '"') {
        const char* close = std::find(cursor + 1, end, '"');
        out.assign(cursor + 1, close);
        cursor = close == end ? end : close + 1;
        return true;
    }
    const char* last = cursor;
    while (last < end && isWordChar(*last)) ++last;
    out.assign(cursor, last);
    cursor = last;
    return !out.empty();
}

bool XTokens::integer(int32_t& out)
{
    const char* p = cursor;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    if (p == end || !isDigit(*p)) return false;
    int64_t value = 0;
    bool tooLarge = false;
    for (; p < end && isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > int64_t{INT32_MAX} + 1) {
            tooLarge = true;
            value = 0; // keeps reading the digits without overflowing
        }
    }
    if (!negative && value > INT32_MAX) tooLarge = true;
    if (tooLarge) return reject("integer beyond 32 bits");
    cursor = p;
    out = static_cast<int32_t>(negative ? -value : value);
    return true;
}

bool XTokens::number(float& out)
{
    const char* p = cursor;
    if (p < end && *p == '-') ++p;
    else if (p == end || !isDigit(*p)) return false;
    while (p < end && isDigit(*p)) ++p;
    if (p == end || *p != '.') return false;
    ++p;
    if (p == end || !isDigit(*p)) return false;
    while (p < end && isDigit(*p)) ++p;

    float value = 0.0f;
    const auto [last, error] = std::from_chars(cursor, p, value);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a float: the runtime's conversion tells the two apart.
        const std::string copy(cursor, p);
        value = std::strtof(copy.c_str(), nullptr);
    } else if (error != std::errc() || last != p) {
        return reject("unreadable float");
    }
    if (!std::isfinite(value)) return reject("float out of range");
    cursor = p;
    out = value;
    return true;
}

int XTokens::lineOf(const char* position) const
{
    return static_cast<int>(std::count(text, position, '\n'));
}

bool XTokens::reject(const std::string& what)
{
    return reject(what, cursor);
}

bool XTokens::reject(const std::string& what, const char* at)
{
    if (rejection.empty()) {
        rejection = what;
        rejectedAt = at;
    }
    return false;
}

} // namespace model

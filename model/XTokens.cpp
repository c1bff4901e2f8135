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

// Powers of ten that a double holds exactly.
constexpr double ExactPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The float nearest to digits / 10^fractionDigits when that can be had from one exact double division:
// the double is then the nearest double to the decimal, and rounding it to a float gives the nearest float
// unless it lies exactly halfway between two floats. False when the quick way cannot tell.
bool quickFloat(uint64_t digits, int fractionDigits, float& out)
{
    if (digits > (uint64_t{1} << 53) || fractionDigits > 22) return false;
    const double value = static_cast<double>(digits) / ExactPowersOfTen[fractionDigits];
    if (value != 0.0 && value < 1e-30) return false; // keeps clear of float subnormals
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    constexpr uint64_t droppedBits = (uint64_t{1} << 29) - 1; // double fraction bits a float has no room for
    if ((bits & droppedBits) == (uint64_t{1} << 28)) return false;
    out = static_cast<float>(value);
    return true;
}

} // namespace

XTokens::XTokens(const char* text_) : text(text_), cursor(text_), end(text_ + std::strlen(text_)) {}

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
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    else if (p == end || !isDigit(*p)) return false;
    // Up to 19 significant digits are gathered on the way for the quick conversion.
    uint64_t digits = 0;
    int significant = 0;
    for (; p < end && isDigit(*p); ++p) {
        if (digits == 0 && *p == '0') continue;
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
        ++significant;
    }
    if (p == end || *p != '.') return false;
    ++p;
    if (p == end || !isDigit(*p)) return false;
    int fractionDigits = 0;
    for (; p < end && isDigit(*p); ++p) {
        if (digits == 0 && *p == '0') {
            ++fractionDigits;
            continue;
        }
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
        ++significant;
        ++fractionDigits;
        if (significant > 19) break;
    }
    if (significant <= 19 && (p == end || !isDigit(*p))) {
        float quick;
        if (quickFloat(digits, fractionDigits, quick)) {
            cursor = p;
            out = negative ? -quick : quick;
            return true;
        }
    }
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

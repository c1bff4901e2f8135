// Reading of the integers written in XML attribute values, decimal or "0x" hexadecimal.
#include "base/ParseInt.h"

#include <cstdlib>

namespace base {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int32_t parseHex(const char* digits)
{
    // Each digit is added and then the whole shifted up a place, modulo 2^32; the final shift down
    // therefore keeps 28 bits.
    uint32_t accumulator = 0;
    for (int digit = hexDigit(*digits); digit >= 0; digit = hexDigit(*++digits)) {
        accumulator = (accumulator + static_cast<uint32_t>(digit)) * 16u;
    }
    const uint32_t low28 = accumulator >> 4;
    const int64_t value = (low28 & 0x08000000u) ? int64_t{low28} - 0x10000000 : int64_t{low28};
    return static_cast<int32_t>(value);
}

} // namespace

int32_t parseInt(const char* text)
{
    if (text[0] == '0' && text[1] == 'x') return parseHex(text + 2);
    // Out-of-range decimals saturate rather than wrap.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

} // namespace base

// Version and extension string checks, without OpenGL calls.
#include "base/GlContextInfo.h"

#include <cstring>

namespace base {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a decimal number of at most four digits; false when there is none.
bool readNumber(const char*& text, int& value)
{
    if (!isDigit(*text)) return false;
    value = 0;
    for (int digits = 0; isDigit(*text); ++text, ++digits) {
        if (digits == 4) return false;
        value = value * 10 + (*text - '0');
    }
    return true;
}

} // namespace

bool glVersionAtLeast(const char* version, int major, int minor)
{
    if (!version) return false;
    int haveMajor = 0;
    int haveMinor = 0;
    if (!readNumber(version, haveMajor) || *version++ != '.' || !readNumber(version, haveMinor)) return false;
    return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

bool glExtensionListed(const char* extensions, const char* name)
{
    if (!extensions || !name || !*name) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

} // namespace base

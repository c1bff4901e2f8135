// Finding a leading #version line and splitting a shader source around it.
#include "base/ShaderSource.h"

#include <cstdint>
#include <cstring>

namespace base {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool isInlineBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Bytes of the first line when the text, after blank space, begins with "#version"; 0 otherwise.
// The count takes the line end with it.
size_t versionLineLength(const char* text)
{
    const char* at = text;
    while (isBlank(*at)) ++at;
    if (*at != '#') return 0;
    ++at;
    while (isInlineBlank(*at)) ++at;
    if (std::strncmp(at, "version", 7) != 0 || !(isInlineBlank(at[7]) || at[7] == '\r' || at[7] == '\n')) return 0;
    const char* end = std::strchr(at, '\n');
    return end ? static_cast<size_t>(end - text) + 1 : std::strlen(text);
}

void add(ShaderSourcePieces& pieces, const char* text, int32_t length)
{
    pieces.strings[pieces.count] = text;
    pieces.lengths[pieces.count] = length;
    ++pieces.count;
}

} // namespace

ShaderSourcePieces shaderSourcePieces(const char* define, const char* text)
{
    ShaderSourcePieces pieces;
    const size_t version = versionLineLength(text);
    if (version == 0 || version > INT32_MAX) {
        add(pieces, define, -1);
        add(pieces, text, -1);
        return pieces;
    }
    add(pieces, text, static_cast<int32_t>(version));
    // A version line without a line end would run into the define.
    if (text[version - 1] != '\n') add(pieces, "\n", -1);
    add(pieces, define, -1);
    add(pieces, text + version, -1);
    return pieces;
}

} // namespace base

// Puts a stage's define line into a shader source, after the #version line that must come first.
#pragma once

#include <cstdint>

namespace base {

// The strings to hand glShaderSource, with their lengths (-1: up to the zero terminator).
struct ShaderSourcePieces {
    static constexpr int MaxPieces = 4;
    const char* strings[MaxPieces] = {};
    int32_t lengths[MaxPieces] = {};
    int count = 0;
};

// The define, then the text. A text that begins with a #version directive keeps that line first:
// the version line, the define, then the rest.
ShaderSourcePieces shaderSourcePieces(const char* define, const char* text);

} // namespace base

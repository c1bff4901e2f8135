// Vertex and fragment shaders compiled once per source file and kept for the whole run.
#pragma once

#include <cstdint>

namespace base {

struct Shader {
    uint32_t id = 0;       // the OpenGL shader object; 0 when none was created
    bool compiled = false; // the compile status was true
};

// The cached shader of the file, compiled on the first request with "#define VERTEX_SHADER" (or
// FRAGMENT_SHADER) put before its text, after a leading #version line. A failed file keeps its
// failed entry and is not tried again. The entry stays at the same address for the whole run.
Shader& loadVertexShader(const char* file);
Shader& loadFragmentShader(const char* file);

} // namespace base

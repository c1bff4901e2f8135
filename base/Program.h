// Linked GLSL programs, kept for the whole run, with cached variable locations and setters by name.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/Shader.h"

namespace base {

struct Program {
    std::map<std::string, int32_t> locations; // uniform and attribute locations asked for so far
    int32_t linked = 0;                       // the link status was true
    std::optional<std::string> name;          // the file it was loaded under; none for an unnamed link
    Shader* fragment = nullptr;
    Shader* vertex = nullptr;
    uint32_t id = 0; // the OpenGL program object; 0 for none

    // Puts the program in use and copies it into currentProgram(); nothing when it is in use already.
    // The null program selects the fixed-function pipeline again.
    void use();
    // The variable's location, cached by name; -1 when the program is not linked or not in use, or
    // the variable is not active.
    int32_t location(const char* variable, bool attribute);

    // Setters by variable name: each does nothing when the location is negative.
    void setAttribPointer(const char* variable, int size, uint32_t type, bool normalized, int stride, const void* data);
    void enableAttribArray(const char* variable);
    void disableAttribArray(const char* variable);
    void setAttrib(const char* variable, float x);
    void setAttrib(const char* variable, float x, float y);
    void setAttrib(const char* variable, float x, float y, float z);
    void setAttrib(const char* variable, float x, float y, float z, float w);
    void setUniform(const char* variable, float x);
    void setUniform(const char* variable, float x, float y);
    void setUniform(const char* variable, float x, float y, float z);
    void setUniform(const char* variable, float x, float y, float z, float w);
    void setUniform(const char* variable, int x);
    void setUniform(const char* variable, int x, int y);
    void setUniform(const char* variable, int x, int y, int z);
    void setUniform(const char* variable, int x, int y, int z, int w);
    void setUniform(const char* variable, int count, const float* values);
    void setUniform(const char* variable, int count, const int* values);
};

// The program linked from this pair of shaders; a given name is recorded on it. Linked once per pair
// and kept, also when linking failed; the null program when either shader did not compile.
Program& linkProgram(const char* name, Shader& vertex, Shader& fragment);
Program& linkProgram(Shader& vertex, Shader& fragment);
// The program built from both stages of the file, loaded and linked on the first request.
Program& loadProgram(const char* file);
// Not linked, no name, id 0: what a program that cannot be built gives.
Program& nullProgram();
// A copy of the program last put in use, with a location cache of its own.
Program& currentProgram();

} // namespace base

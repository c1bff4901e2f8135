// Fetching the shader entry points and reporting the shading-language version.
#include "base/ShaderFunctions.h"

#include <cstdio>

#include "base/GlFunctions.h"

namespace base {

namespace {

// The process-wide table, all null until loadShaderFunctions fills it.
ShaderFunctions functions;
// -1 until first checked, then 1 available or 0 not.
int glslState = -1;

// The pointer type is deduced from the slot, so each entry point is cast to the type of the field
// it fills.
template <typename Function>
void fetch(Function& slot, const char* name)
{
    slot = fetchGlFunctionAs<Function>(name, GlFeature::Shaders);
}

} // namespace

const ShaderFunctions& shaderFunctions()
{
    return functions;
}

bool loadShaderFunctions()
{
    // glCreateShader stands for the whole table: once it is fetched nothing is fetched again, but
    // while it is missing each call fetches every entry again.
    if (functions.createShader) return true;
    ShaderFunctions& f = functions;
    fetch(f.createShader, "glCreateShader");
    fetch(f.shaderSource, "glShaderSource");
    fetch(f.compileShader, "glCompileShader");
    fetch(f.createProgram, "glCreateProgram");
    fetch(f.attachShader, "glAttachShader");
    fetch(f.linkProgram, "glLinkProgram");
    fetch(f.deleteShader, "glDeleteShader");
    fetch(f.deleteProgram, "glDeleteProgram");
    fetch(f.useProgram, "glUseProgram");
    fetch(f.getProgramiv, "glGetProgramiv");
    fetch(f.getShaderiv, "glGetShaderiv");
    fetch(f.isProgram, "glIsProgram");
    fetch(f.getProgramInfoLog, "glGetProgramInfoLog");
    fetch(f.getShaderInfoLog, "glGetShaderInfoLog");
    fetch(f.getUniformLocation, "glGetUniformLocation");
    fetch(f.getAttribLocation, "glGetAttribLocation");
    fetch(f.uniform1iv, "glUniform1iv");
    fetch(f.uniform1i, "glUniform1i");
    fetch(f.uniform2i, "glUniform2i");
    fetch(f.uniform3i, "glUniform3i");
    fetch(f.uniform4i, "glUniform4i");
    fetch(f.uniform1fv, "glUniform1fv");
    fetch(f.uniform1f, "glUniform1f");
    fetch(f.uniform2f, "glUniform2f");
    fetch(f.uniform3f, "glUniform3f");
    fetch(f.uniform4f, "glUniform4f");
    fetch(f.vertexAttrib1fv, "glVertexAttrib1fv");
    fetch(f.vertexAttrib1f, "glVertexAttrib1f");
    fetch(f.vertexAttrib2f, "glVertexAttrib2f");
    fetch(f.vertexAttrib3f, "glVertexAttrib3f");
    fetch(f.vertexAttrib4f, "glVertexAttrib4f");
    fetch(f.enableVertexAttribArray, "glEnableVertexAttribArray");
    fetch(f.disableVertexAttribArray, "glDisableVertexAttribArray");
    fetch(f.vertexAttribPointer, "glVertexAttribPointer");
    // Only glCreateShader decides the answer; other slots may still be null, and callers check
    // those with haveGlFunction.
    return f.createShader != nullptr;
}

bool glslAvailable()
{
    // After the first call the stored answer is returned and nothing more is printed.
    if (glslState >= 0) return glslState == 1;
    // glGetString gives null when the driver names no shading-language version.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    if (version) {
        std::printf("GLSL %s\n", version);
        glslState = 1;
    } else {
        std::puts("GLSL not available");
        glslState = 0;
    }
    return glslState == 1;
}

} // namespace base

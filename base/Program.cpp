// Linking, the program registry, the program in use and the location-cached setters.
#include "base/Program.h"

#include <cstdio>
#include <cstring>
#include <deque>

#include "base/ShaderFunctions.h"

namespace base {

namespace {

// Records keep their addresses as the registry grows.
std::deque<Program>& registry()
{
    static std::deque<Program> programs;
    return programs;
}

// The id last passed to glUseProgram; starting at 0 means use() on the null program does nothing
// until another program has been put in use.
uint32_t currentId = 0;

bool haveLinkFunctions(const ShaderFunctions& f)
{
    // All four checks run before the results are combined, so each missing entry point is checked
    // even when an earlier one failed.
    const bool create = haveGlFunction(f.createProgram, "glCreateProgram");
    const bool attach = haveGlFunction(f.attachShader, "glAttachShader");
    const bool link = haveGlFunction(f.linkProgram, "glLinkProgram");
    const bool status = haveGlFunction(f.getProgramiv, "glGetProgramiv");
    return create && attach && link && status;
}

} // namespace

Program& nullProgram()
{
    // One shared instance: every failure path returns this same object.
    static Program none;
    return none;
}

Program& currentProgram()
{
    // Written only by use(), which copies the whole program, location cache included, into it.
    static Program current;
    return current;
}

Program& linkProgram(const char* name, Shader& vertex, Shader& fragment)
{
    // Programs are matched by the addresses of their shaders, not by name; a name given on a later
    // request replaces the recorded one.
    for (Program& program : registry()) {
        if (program.vertex == &vertex && program.fragment == &fragment) {
            if (name) program.name = name;
            return program;
        }
    }
    // A pair with an uncompiled shader is not registered, so each later request checks it again.
    if (!vertex.compiled || !fragment.compiled) return nullProgram();
    const ShaderFunctions& f = shaderFunctions();
    if (!haveLinkFunctions(f)) return nullProgram();

    Program program;
    // Creation, attaching both shaders and linking run in this order; the status is read only
    // afterwards.
    program.id = f.createProgram();
    f.attachShader(program.id, vertex.id);
    f.attachShader(program.id, fragment.id);
    f.linkProgram(program.id);
    GLint status = GL_FALSE;
    f.getProgramiv(program.id, GL_LINK_STATUS, &status);
    // A failed link is registered too, with linked 0, so the same pair is never linked again.
    if (status == GL_TRUE) {
        std::puts("Shader linked sucessfully");
        program.linked = 1;
    } else {
        std::printf("Failed to link program %s\n", name ? name : "");
    }
    if (name) program.name = name;
    program.fragment = &fragment;
    program.vertex = &vertex;
    // The reference returned is to the registry's element, not to the moved-from local.
    registry().push_back(std::move(program));
    return registry().back();
}

Program& linkProgram(Shader& vertex, Shader& fragment)
{
    return linkProgram(nullptr, vertex, fragment);
}

Program& loadProgram(const char* file)
{
    if (!file) return nullProgram();
    for (Program& program : registry()) {
        // Matches any recorded name equal to the file, including one given to linkProgram
        // directly.
        if (program.name && *program.name == file) return program;
    }
    // Both stages come from the same file name, and the fragment shader is loaded first.
    Shader& fragment = loadFragmentShader(file);
    Shader& vertex = loadVertexShader(file);
    return linkProgram(file, vertex, fragment);
}

void Program::use()
{
    glslAvailable();
    // Compared by id, so a copy of the program in use, such as currentProgram(), also returns
    // here.
    if (id == currentId) return;
    const ShaderFunctions& f = shaderFunctions();
    if (!haveGlFunction(f.useProgram, "glUseProgram")) return;
    f.useProgram(id);
    currentId = id;
    // Skipping the copy when this is currentProgram() itself avoids assigning the object to
    // itself.
    if (this != &currentProgram()) currentProgram() = *this;
}

int32_t Program::location(const char* variable, bool attribute)
{
    // Locations are asked only of the program in use; currentProgram() shares its id and so also
    // qualifies.
    if (!linked || id != currentId || !variable) return -1;
    const auto cached = locations.find(variable);
    if (cached != locations.end()) return cached->second;
    const ShaderFunctions& f = shaderFunctions();
    int32_t found = -1;
    if (attribute) {
        if (!haveGlFunction(f.getAttribLocation, "glGetAttribLocation")) return -1;
        found = f.getAttribLocation(id, variable);
    } else {
        if (!haveGlFunction(f.getUniformLocation, "glGetUniformLocation")) return -1;
        found = f.getUniformLocation(id, variable);
    }
    // Negative results are cached too, so an inactive name is not queried again; uniforms and
    // attributes share one map keyed by name.
    locations.emplace(variable, found);
    return found;
}

namespace {

// Calls the entry point with the variable's location and the values, when both are there.
template <typename Function, typename... Values>
void setAt(Program& program, const char* variable, bool attribute, Function function, const char* functionName,
           Values... values)
{
    const int32_t at = program.location(variable, attribute);
    if (at < 0 || !haveGlFunction(function, functionName)) return;
    // Attribute entry points take an unsigned index, so the location, already checked not to be
    // negative, is cast.
    function(static_cast<GLuint>(at), values...);
}

// Uniform entry points take a signed location.
template <typename Function, typename... Values>
void setUniformAt(Program& program, const char* variable, Function function, const char* functionName, Values... values)
{
    const int32_t at = program.location(variable, false);
    if (at < 0 || !haveGlFunction(function, functionName)) return;
    // The location is passed signed, since negative ones were turned away above.
    function(at, values...);
}

} // namespace

void Program::setAttribPointer(const char* variable, int size, uint32_t type, bool normalized, int stride, const void* data)
{
    // The flag goes in as GL_TRUE or GL_FALSE and the type as a GLenum.
    setAt(*this, variable, true, shaderFunctions().vertexAttribPointer, "glVertexAttribPointer", size,
          static_cast<GLenum>(type), static_cast<GLboolean>(normalized ? GL_TRUE : GL_FALSE), stride, data);
}

void Program::enableAttribArray(const char* variable)
{
    setAt(*this, variable, true, shaderFunctions().enableVertexAttribArray, "glEnableVertexAttribArray");
}

void Program::disableAttribArray(const char* variable)
{
    setAt(*this, variable, true, shaderFunctions().disableVertexAttribArray, "glDisableVertexAttribArray");
}

void Program::setAttrib(const char* variable, float x)
{
    setAt(*this, variable, true, shaderFunctions().vertexAttrib1f, "glVertexAttrib1f", x);
}

void Program::setAttrib(const char* variable, float x, float y)
{
    setAt(*this, variable, true, shaderFunctions().vertexAttrib2f, "glVertexAttrib2f", x, y);
}

void Program::setAttrib(const char* variable, float x, float y, float z)
{
    setAt(*this, variable, true, shaderFunctions().vertexAttrib3f, "glVertexAttrib3f", x, y, z);
}

void Program::setAttrib(const char* variable, float x, float y, float z, float w)
{
    setAt(*this, variable, true, shaderFunctions().vertexAttrib4f, "glVertexAttrib4f", x, y, z, w);
}

void Program::setUniform(const char* variable, float x)
{
    setUniformAt(*this, variable, shaderFunctions().uniform1f, "glUniform1f", x);
}

void Program::setUniform(const char* variable, float x, float y)
{
    setUniformAt(*this, variable, shaderFunctions().uniform2f, "glUniform2f", x, y);
}

void Program::setUniform(const char* variable, float x, float y, float z)
{
    setUniformAt(*this, variable, shaderFunctions().uniform3f, "glUniform3f", x, y, z);
}

void Program::setUniform(const char* variable, float x, float y, float z, float w)
{
    setUniformAt(*this, variable, shaderFunctions().uniform4f, "glUniform4f", x, y, z, w);
}

void Program::setUniform(const char* variable, int x)
{
    setUniformAt(*this, variable, shaderFunctions().uniform1i, "glUniform1i", x);
}

void Program::setUniform(const char* variable, int x, int y)
{
    setUniformAt(*this, variable, shaderFunctions().uniform2i, "glUniform2i", x, y);
}

void Program::setUniform(const char* variable, int x, int y, int z)
{
    setUniformAt(*this, variable, shaderFunctions().uniform3i, "glUniform3i", x, y, z);
}

void Program::setUniform(const char* variable, int x, int y, int z, int w)
{
    setUniformAt(*this, variable, shaderFunctions().uniform4i, "glUniform4i", x, y, z, w);
}

void Program::setUniform(const char* variable, int count, const float* values)
{
    // count is the number of array elements written from values, starting at the named uniform.
    setUniformAt(*this, variable, shaderFunctions().uniform1fv, "glUniform1fv", count, values);
}

void Program::setUniform(const char* variable, int count, const int* values)
{
    setUniformAt(*this, variable, shaderFunctions().uniform1iv, "glUniform1iv", count, values);
}

} // namespace base

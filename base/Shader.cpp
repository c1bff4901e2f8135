// Compiling shader stages from source files through the fetched entry points.
#include "base/Shader.h"

#include <cstdio>
#include <map>
#include <string>

#include "base/ShaderFunctions.h"
#include "base/ShaderSource.h"
#include "base/TextFile.h"

namespace base {

namespace {

using ShaderCache = std::map<std::string, Shader>;

// What differs per stage: the GL shader type, the text printed before the file name, and the
// define line put into the source.
struct Stage {
    GLenum type;
    const char* loadingLine;
    const char* define;
};

constexpr size_t InfoLogCapacity = 1000; // terminator included

// The entry points that compiling calls; each missing one is named.
bool haveCompileFunctions(const ShaderFunctions& f)
{
    // Each check is evaluated before they are combined, so every missing entry point gets
    // reported, not only the first.
    const bool create = haveGlFunction(f.createShader, "glCreateShader");
    const bool source = haveGlFunction(f.shaderSource, "glShaderSource");
    const bool compile = haveGlFunction(f.compileShader, "glCompileShader");
    const bool status = haveGlFunction(f.getShaderiv, "glGetShaderiv");
    return create && source && compile && status;
}

void printInfoLog(const ShaderFunctions& f, GLuint id)
{
    GLint length = 0;
    f.getShaderiv(id, GL_INFO_LOG_LENGTH, &length);
    // Zero-filled, so a shader without a log prints an empty line.
    char log[InfoLogCapacity] = {};
    if (length > 0 && haveGlFunction(f.getShaderInfoLog, "glGetShaderInfoLog")) {
        f.getShaderInfoLog(id, static_cast<GLsizei>(InfoLogCapacity), nullptr, log);
        // Keeps the buffer terminated even when the driver fills all of it.
        log[InfoLogCapacity - 1] = '\0';
    }
    std::printf("%s\n", log);
}

Shader& loadShader(ShaderCache& cache, const char* file, const Stage& stage)
{
    // A null file gets one shared empty entry that is never put in a cache.
    static Shader noFile;
    if (!file) return noFile;
    const auto found = cache.find(file);
    if (found != cache.end()) return found->second;

    // The table is fetched before its pointers are read; any that are missing are reported by
    // haveCompileFunctions below.
    loadShaderFunctions();
    // The entry goes into the cache before loading, so a missing or broken file is cached as
    // failed; std::map keeps its address fixed.
    Shader& entry = cache.emplace(file, Shader{}).first->second;
    std::printf("%s%s\n", stage.loadingLine, file);
    const std::unique_ptr<char[]> text = readTextFile(file);
    if (!text) {
        std::printf("Failed to load %s\n", file);
        return entry;
    }
    // Called for its one-time version report; compiling goes on whatever it answers.
    glslAvailable();
    const ShaderFunctions& f = shaderFunctions();
    if (!haveCompileFunctions(f)) return entry;

    // The id is stored before compiling, so a failed compile still leaves a non-zero id in the
    // entry.
    entry.id = f.createShader(stage.type);
    // The pieces point into define and text, which both stay alive until glShaderSource has taken
    // the source.
    const ShaderSourcePieces pieces = shaderSourcePieces(stage.define, text.get());
    f.shaderSource(entry.id, pieces.count, pieces.strings, pieces.lengths);
    f.compileShader(entry.id);
    GLint status = GL_FALSE;
    f.getShaderiv(entry.id, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) {
        entry.compiled = true;
        return entry;
    }
    std::printf("Failed to compile %s\n", file);
    printInfoLog(f, entry.id);
    return entry;
}

} // namespace

Shader& loadVertexShader(const char* file)
{
    // One cache per stage, so the same file can be compiled both as a vertex and as a fragment
    // shader.
    static ShaderCache cache;
    return loadShader(cache, file, Stage{GL_VERTEX_SHADER, "Loading Vertex Shader ", "#define VERTEX_SHADER\n"});
}

Shader& loadFragmentShader(const char* file)
{
    static ShaderCache cache;
    return loadShader(cache, file, Stage{GL_FRAGMENT_SHADER, "Loading Fragment Shader ", "#define FRAGMENT_SHADER\n"});
}

} // namespace base

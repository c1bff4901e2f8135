// Run-time lookup of OpenGL entry points beyond 1.1, granted only when the current context offers them.
#pragma once

namespace base {

using GlFunction = void (*)();
// Finds an entry point by name; null when it has none.
using GlFunctionLookup = GlFunction (*)(const char* name);

// What an entry point needs from the current context.
enum class GlFeature {
    Multitexture, // OpenGL 1.3, or the GL_ARB_multitexture extension
    Shaders,      // OpenGL 2.0
};

// The lookup used from now on; null goes back to SDL_GL_GetProcAddress. Tests swap in one that
// lacks chosen names.
void setGlFunctionLookup(GlFunctionLookup lookup);
// The entry point for name when the current context offers the feature; null otherwise. The
// feature is checked because GLX hands out an address even for a function the driver lacks.
GlFunction fetchGlFunction(const char* name, GlFeature feature);
// Prints "Missing OpenGL function " and the name, once per name and run: a caller that needed the
// entry point and found it null does nothing in its place.
void reportMissingGlFunction(const char* name);

// The entry point as the function type that the caller calls it through.
template <typename Function>
Function fetchGlFunctionAs(const char* name, GlFeature feature)
{
    return reinterpret_cast<Function>(fetchGlFunction(name, feature));
}

} // namespace base

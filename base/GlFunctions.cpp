// Entry points through SDL's lookup, checked against the current context's version and extensions.
#include "base/GlFunctions.h"

#include <SDL.h>

#include <GL/gl.h>

#include <cstdio>
#include <set>
#include <string>

#include "base/GlContextInfo.h"

namespace base {

namespace {

GlFunction sdlLookup(const char* name)
{
    return reinterpret_cast<GlFunction>(SDL_GL_GetProcAddress(name));
}

// setGlFunctionLookup swaps this pointer, and fetchGlFunction calls whichever lookup is set at the
// time.
GlFunctionLookup currentLookup = sdlLookup;

const char* glText(GLenum which)
{
    return reinterpret_cast<const char*>(glGetString(which));
}

// The version and extensions are queried at each fetch, so the answer follows whichever context is
// current at that moment.
bool contextOffers(GlFeature feature)
{
    const char* version = glText(GL_VERSION);
    switch (feature) {
    case GlFeature::Multitexture:
        // The extension list is read only when the version is below 1.3 or cannot be read.
        return glVersionAtLeast(version, 1, 3) || glExtensionListed(glText(GL_EXTENSIONS), "GL_ARB_multitexture");
    case GlFeature::Shaders:
        return glVersionAtLeast(version, 2, 0);
    }
    return false;
}

} // namespace

void setGlFunctionLookup(GlFunctionLookup lookup)
{
    currentLookup = lookup ? lookup : sdlLookup;
}

GlFunction fetchGlFunction(const char* name, GlFeature feature)
{
    if (!contextOffers(feature)) return nullptr;
    return currentLookup(name);
}

void reportMissingGlFunction(const char* name)
{
    // Names already printed stay here for the rest of the run. insert's second is false for a
    // repeated name, so the line prints once.
    static std::set<std::string> reported;
    if (reported.insert(name).second) std::printf("Missing OpenGL function %s\n", name);
}

} // namespace base

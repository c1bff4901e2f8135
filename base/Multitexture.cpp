// Texture-unit selection through the fetched glActiveTextureARB.
#include "base/Multitexture.h"

#include <GL/gl.h>

#include "base/GlFunctions.h"

namespace base {

namespace {

using ActiveTexture = void (*)(GLenum unit);
constexpr const char* ActiveTextureName = "glActiveTextureARB";
// Null until initMultitexture fetches it, so initMultitexture has to run before selectTextureUnit
// can do anything.
ActiveTexture activeTexture = nullptr;

} // namespace

bool initMultitexture()
{
    // After a failed fetch the pointer stays null, and the next call tries again.
    if (!activeTexture) activeTexture = fetchGlFunctionAs<ActiveTexture>(ActiveTextureName, GlFeature::Multitexture);
    return activeTexture != nullptr;
}

bool selectTextureUnit(int unit)
{
    if (!activeTexture) {
        reportMissingGlFunction(ActiveTextureName);
        return false;
    }
    // Units are consecutive from GL_TEXTURE0, so unit 2 selects GL_TEXTURE2.
    activeTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    return true;
}

} // namespace base

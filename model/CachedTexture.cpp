// The model reader's default texture source: the engine's process-wide texture cache.
#include "base/TextureCache.h"
#include "model/TextureLookup.h"
#include "model/XLoader.h"

namespace model {

base::Texture cachedTexture(const char* fileName)
{
    return base::textureCache(fileName);
}

TextureLookup XLoader::textureLookup = cachedTexture;

} // namespace model

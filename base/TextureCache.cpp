// Name-keyed texture cache over the resource locations.
#include "base/TextureCache.h"

#include <cstdio>
#include <map>
#include <string>

#include "base/Multitexture.h"
#include "base/ResourceLocation.h"

namespace base {

Texture& textureCache(const char* name)
{
    static std::map<std::string, Texture> cache;
    static bool multitextureFetched = false;
    static Texture noName;
    if (!multitextureFetched) {
        initMultitexture();
        multitextureFetched = true;
    }
    if (!name) return noName;

    const auto found = cache.find(name);
    if (found != cache.end()) return found->second;

    std::printf("Loading %s\n", name);
    const auto added = cache.emplace(name, Texture{}).first;
    Texture& entry = added->second;
    // The map's key is the entry's own copy of the name, at a fixed address while the entry lives.
    entry.name = added->first.c_str();
    char path[ResourcePathSize] = {};
    if (findResource(name, path)) {
        if (!entry.load(path)) std::printf("Failed to load %s\n", path);
    } else if (!entry.load(name)) {
        std::puts("Failed to load image");
    }
    return entry;
}

} // namespace base

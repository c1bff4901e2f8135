// An OpenGL texture made from an image file, copied by value into material slots.
#pragma once

#include <cstdint>

namespace base {

struct Texture {
    const char* name = nullptr; // the name the texture cache loaded it under; not set by load
    uint32_t id = 0;            // the OpenGL texture name
    bool loaded = false;        // an image was uploaded under id

    // Binds the texture to GL_TEXTURE_2D when loaded; returns loaded.
    bool bind() const;
    // Decodes the file (its name used as given) and uploads it as a new texture, linear filtered and
    // without mipmaps, leaving it bound. False, changing nothing, when the file cannot be decoded.
    bool load(const char* file);
};

} // namespace base

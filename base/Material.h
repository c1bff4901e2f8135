// The fixed-function surface of a mesh: colours, shininess and up to eight textures.
#pragma once

#include <cstdint>

#include "base/Colour.h"
#include "base/Texture.h"

namespace base {

struct Material {
    static constexpr int TextureSlots = 8;
    static constexpr uint8_t DefaultFlags = 0x07; // bits 0 to 2, set by initialise

    Colour diffuse;  // also the current colour when applied
    Colour ambient;
    Colour specular;
    float shininess = 0.0f; // specular exponent
    Texture textures[TextureSlots]; // texture units 0 to 7
    uint8_t flags = 0;

    Material() { initialise(); }

    // Back to the defaults: white diffuse and specular, ambient 16/255 grey, shininess 50, every slot
    // unloaded (its name kept), bits 0 to 2 of flags set.
    void initialise();
    // Binds the loaded slots to their texture units, enables texturing when slot 0 is loaded, and
    // sets the current colour and the front and back material. A slot above 0 is skipped when there
    // is no multitexture entry point. Always true.
    bool apply() const;
};

} // namespace base

// Material defaults and their OpenGL state.
#include "base/Material.h"

#include <GL/gl.h>

#include "base/Multitexture.h"

namespace base {

void Material::initialise()
{
    diffuse = Colour(1, 1, 1, 1);
    ambient = Colour(16 / 255.0f, 16 / 255.0f, 16 / 255.0f, 1);
    specular = Colour(1, 1, 1, 1);
    shininess = 50.0f;
    for (Texture& texture : textures) {
        texture.id = 0;
        texture.loaded = false;
    }
    // The default bits are or-ed in, so any of bits 3 to 7 that were set before keep their value.
    flags |= DefaultFlags;
}

bool Material::apply() const
{
    // This is the highest slot bound. -1 or 0 means unit 0 is still the active unit and nothing
    // needs restoring.
    int lastBound = -1;
    for (int slot = 0; slot < TextureSlots; ++slot) {
        if (!textures[slot].loaded) continue;
        // Binding a higher slot without selecting its unit would replace slot 0's texture.
        if (slot > 0 && !selectTextureUnit(slot)) continue;
        textures[slot].bind();
        lastBound = slot;
    }
    // Unit 0 is made active again so that later texture calls act on slot 0.
    if (lastBound > 0) selectTextureUnit(0);
    if (textures[0].loaded) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    // The current colour is set as well as the material diffuse, so the same colour shows with
    // lighting off and with lighting on.
    glColor4fv(&diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &specular.r);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    return true;
}

} // namespace base

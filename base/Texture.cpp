// Image decoding with SDL_image and upload into OpenGL textures.
#include "base/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <GL/gl.h>

#include <vector>

#include "base/PixelPacking.h"

namespace base {

namespace {

// The surface's pixels as packed RGB, or RGBA for 32-bit images, whatever its masks, palette and padding.
bool packSurface(SDL_Surface* surface, std::vector<uint8_t>& packed)
{
    const SDL_PixelFormat* format = surface->format;
    std::vector<uint32_t> palette;
    if (format->palette) {
        const SDL_Palette& colours = *format->palette;
        for (int i = 0; i < colours.ncolors; ++i) {
            const SDL_Color& c = colours.colors[i];
            // Each palette colour as 0xRRGGBB, in palette index order, for packPixels to look up.
            palette.push_back(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b);
        }
    }
    // Unlocked at the end only when a lock was actually taken here.
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    ImagePixels image;
    image.pixels = static_cast<const uint8_t*>(surface->pixels);
    image.width = surface->w;
    image.height = surface->h;
    image.pitch = surface->pitch;
    image.bytesPerPixel = format->BytesPerPixel;
    image.redMask = format->Rmask;
    image.greenMask = format->Gmask;
    image.blueMask = format->Bmask;
    image.alphaMask = format->Amask;
    image.palette = palette.data();
    image.paletteSize = static_cast<int>(palette.size());
    // The byte order is fixed when compiling and tells packPixels how the masks map onto memory
    // bytes.
    image.littleEndian = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    // The palette vector stays alive across this call, since image.palette points into it.
    const bool packedOk = packPixels(image, packed);
    if (locked) SDL_UnlockSurface(surface);
    return packedOk;
}

} // namespace

bool Texture::bind() const
{
    // An unloaded texture leaves the current binding untouched.
    if (loaded) glBindTexture(GL_TEXTURE_2D, id);
    return loaded;
}

bool Texture::load(const char* file)
{
    SDL_Surface* surface = file ? IMG_Load(file) : nullptr;
    if (!surface) return false;
    std::vector<uint8_t> packed;
    const bool usable = packSurface(surface, packed);
    const int width = surface->w;
    const int height = surface->h;
    // Size and channel count are read before the surface is freed; 4 packed channels upload as
    // RGBA, any other count as RGB.
    const GLenum format = packedChannels(surface->format->BytesPerPixel) == 4 ? GL_RGBA : GL_RGB;
    SDL_FreeSurface(surface);
    // On failure no texture name is generated and id and loaded stay as they were.
    if (!usable) return false;

    GLuint texture = 0;
    // Every successful load takes a new texture name and leaves it bound.
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Packed rows have no padding.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Packed rows are exactly width times channels bytes, e.g. 9 for three RGB pixels, so rows
    // need not start on 4-byte boundaries.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 packed.data());
    // Restores the caller's unpack settings that were pushed before the upload.
    glPopClientAttrib();
    // id and loaded change only once the upload call has been made.
    id = texture;
    loaded = true;
    return true;
}

} // namespace base

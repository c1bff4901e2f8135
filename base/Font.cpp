// Loads the glyph sheet into a texture and draws text from it in the current colour.
#include "base/Font.h"

#include <SDL.h>
#include <SDL_image.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "base/GlyphScan.h"
#include "base/ResourceLocation.h"
#include "base/SheetFormat.h"
#include "base/TextLayout.h"

namespace base {

namespace {

// Room for every formatted text that a caller draws; longer ones are cut to fit.
constexpr size_t FormatBufferSize = 256;

// Classifies the surface's byte layout from its masks, pixel size and the host byte order;
// SheetFormat::Other marks a layout that OpenGL cannot take as it lies.
SheetFormat formatOf(const SDL_Surface* image)
{
    const SDL_PixelFormat* format = image->format;
    return sheetFormat(format->BytesPerPixel, format->Rmask, format->Gmask, format->Bmask, format->Amask,
                       SDL_BYTEORDER == SDL_LIL_ENDIAN);
}

// The image itself when OpenGL can take its bytes as they lie; otherwise a 32-bit copy with red first
// in memory, and the original is released. Null when the copy cannot be made.
SDL_Surface* uploadable(SDL_Surface* image)
{
    if (formatOf(image) != SheetFormat::Other) return image;
    // The masks put red in the lowest-addressed byte in either byte order: on little-endian hosts
    // the low byte comes first, so red's mask is 0x000000FF there and 0xFF000000 on big-endian
    // ones.
    SDL_PixelFormat rgba{};
    rgba.BitsPerPixel = 32;
    rgba.BytesPerPixel = 4;
    const bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    rgba.Rmask = little ? 0x000000FFu : 0xFF000000u;
    rgba.Gmask = little ? 0x0000FF00u : 0x00FF0000u;
    rgba.Bmask = little ? 0x00FF0000u : 0x0000FF00u;
    rgba.Amask = little ? 0xFF000000u : 0x000000FFu;
    rgba.Rshift = little ? 0 : 24;
    rgba.Gshift = little ? 8 : 16;
    rgba.Bshift = little ? 16 : 8;
    rgba.Ashift = little ? 24 : 0;
    rgba.alpha = 255;
    SDL_Surface* copy = SDL_ConvertSurface(image, &rgba, SDL_SWSURFACE);
    // The original is released whether or not the copy worked, so callers use only the returned
    // pointer; a null copy reaches the Failed branch of loadSheet.
    SDL_FreeSurface(image);
    return copy;
}

GLenum glFormat(SheetFormat format)
{
    switch (format) {
    case SheetFormat::Rgb: return GL_RGB;
    case SheetFormat::Bgr: return GL_BGR;
    case SheetFormat::Bgra: return GL_BGRA;
    default: return GL_RGBA;
    }
}

// One texture of the whole sheet, its rows read by their real length.
GLuint upload(const SheetPixels& sheet, SheetFormat format)
{
    // SDL rows can be padded past width × bytes per pixel. A 10 pixel wide RGB sheet with pitch 32
    // has packedRow 30, so each row's 2 trailing bytes are dropped into a tight copy that
    // alignment 1 and row length 0 then describe.
    const size_t packedRow = static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.bytesPerPixel);
    std::vector<uint8_t> packed;
    const uint8_t* pixels = sheet.pixels;
    if (static_cast<size_t>(sheet.rowLength) != packedRow) {
        packed.resize(packedRow * static_cast<size_t>(sheet.height));
        for (int y = 0; y < sheet.height; ++y) {
            const uint8_t* row = sheet.pixels + static_cast<size_t>(y) * static_cast<size_t>(sheet.rowLength);
            std::copy(row, row + packedRow, packed.begin() + static_cast<long>(packedRow * static_cast<size_t>(y)));
        }
        pixels = packed.data();
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Saving the client pixel-store state keeps these unpack settings from carrying over into
    // later uploads.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const GLint internalFormat = sheet.bytesPerPixel == 4 ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, sheet.width, sheet.height, 0, glFormat(format),
                 GL_UNSIGNED_BYTE, pixels);
    glPopClientAttrib();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping stops linear filtering at a glyph on the sheet's edge from sampling the opposite
    // edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// Scans the sheet at path into the table and uploads it; the texture name, or 0 with an empty table.
GLuint loadSheet(const char* path, Glyph (&glyphs)[Font::GlyphCount], int32_t& width, int32_t& height)
{
    SDL_Surface* image = IMG_Load(path);
    if (image) image = uploadable(image);
    // Null here means either the load or the conversion failed; the word completes the
    // constructor's unfinished Loading font line.
    if (!image) {
        std::puts("Failed");
        return 0;
    }
    const bool locked = SDL_MUSTLOCK(image) && SDL_LockSurface(image) == 0;
    const SheetPixels sheet{static_cast<uint8_t*>(image->pixels), image->w, image->h, image->pitch,
                            image->format->BytesPerPixel};
    // The sheet size is reported even when no glyph is found.
    width = image->w;
    height = image->h;
    const bool usable = scanGlyphs(sheet, glyphs) > 0;
    GLuint texture = 0;
    if (usable) {
        texture = upload(sheet, formatOf(image));
    } else {
        // A sheet without one whole glyph measures and draws nothing at all.
        for (Glyph& glyph : glyphs) glyph = Glyph{};
        std::printf("Error: No glyphs found. Image(%d,%d)\n", width, height);
    }
    if (locked) SDL_UnlockSurface(image);
    SDL_FreeSurface(image);
    // Done ends the progress line only on success; the error message has already ended it
    // otherwise.
    if (usable) std::puts("Done.");
    return texture;
}

} // namespace

Font::Font(const char* fileName)
{
    char found[ResourcePathSize];
    // findResource fills found on success; otherwise the bare name goes to the loader unchanged.
    const char* path = findResource(fileName, found) ? found : fileName;
    std::printf("Loading font %s...", path);
    texture_ = loadSheet(path, glyphs_, sheetWidth_, sheetHeight_);
    std::fflush(stdout);
}

Font::~Font()
{
    // Texture 0 means nothing was uploaded, so there is nothing to delete.
    if (texture_) glDeleteTextures(1, &texture_);
}

const Glyph& Font::glyph(int code) const
{
    static const Glyph absent{};
    // Negative and out-of-table codes, such as a negative char value, get the all-zero glyph,
    // which counts as absent.
    return code >= 0 && code < GlyphCount ? glyphs_[code] : absent;
}

int Font::textWidth(const char* text) const
{
    return base::textWidth(glyphs_, text);
}

int Font::textHeight(const char* text) const
{
    return base::textHeight(glyphs_, text);
}

bool Font::drawText(int x, int y, const char* text) const
{
    if (!text || !*text) return false;
    const float sheetWidth = static_cast<float>(static_cast<uint32_t>(sheetWidth_));
    const float sheetHeight = static_cast<float>(static_cast<uint32_t>(sheetHeight_));
    glBindTexture(GL_TEXTURE_2D, texture_);
    // One glBegin covers the whole text; the callback adds four corners, counter-clockwise from
    // the bottom-left, for each glyph it is given.
    glBegin(GL_QUADS);
    layoutText(glyphs_, x, y, text, [&](const Glyph& glyph, int penX, int penY) {
        // Texture coordinates divide sheet pixels by the sheet size: at x 32 and width 16 on a
        // 256-wide sheet, u runs from 0.125 to 0.1875. Rows count from the top, so the quad's
        // bottom edge at penY takes vBottom.
        const float uLeft = static_cast<float>(glyph.x) / sheetWidth;
        const float uRight = uLeft + static_cast<float>(glyph.width) / sheetWidth;
        const float vTop = static_cast<float>(glyph.y) / sheetHeight;
        const float vBottom = vTop + static_cast<float>(glyph.height) / sheetHeight;
        glTexCoord2f(uLeft, vBottom);
        glVertex2i(penX, penY);
        glTexCoord2f(uRight, vBottom);
        glVertex2i(penX + glyph.width, penY);
        glTexCoord2f(uRight, vTop);
        glVertex2i(penX + glyph.width, penY + glyph.height);
        glTexCoord2f(uLeft, vTop);
        glVertex2i(penX, penY + glyph.height);
    });
    glEnd();
    return true;
}

bool Font::drawTextF(int x, int y, const char* format, ...) const
{
    char text[FormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts the text at 255 characters plus the terminator; an encoding error gives a
    // negative length and an empty text, so drawText draws nothing and returns false.
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length < 0) text[0] = '\0';
    return drawText(x, y, text);
}

} // namespace base

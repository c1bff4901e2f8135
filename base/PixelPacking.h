// Turns a decoded image of any depth, channel order and row padding into tightly packed RGB or RGBA bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace base {

// A decoded image as it lies in memory. Pixels of 2 to 4 bytes are read in the machine's byte order
// and split by the channel masks; 1-byte pixels are palette indices.
struct ImagePixels {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0; // bytes from one row to the next, padding included
    int bytesPerPixel = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0; // 0: opaque
    const uint32_t* palette = nullptr; // 0xRRGGBB per index; an index past the end is black
    int paletteSize = 0;
    bool littleEndian = true;
};

// Packs the image with rows from the first in memory: 4 bytes (red, green, blue, alpha) per pixel for
// 4-byte pixels, else 3 (red, green, blue). False, leaving out empty, when the sizes are not positive,
// a row does not fit its pitch, or the depth is not 1 to 4 bytes.
bool packPixels(const ImagePixels& image, std::vector<uint8_t>& out);
// Bytes per packed pixel for the given source depth.
inline int packedChannels(int bytesPerPixel)
{
    return bytesPerPixel == 4 ? 4 : 3;
}

} // namespace base

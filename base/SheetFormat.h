// The order in which a loaded image's colour bytes lie in memory, read from its channel masks.
#pragma once

#include <cstdint>

namespace base {

enum class SheetFormat {
    Rgb,   // 3 bytes: red, green, blue
    Bgr,   // 3 bytes: blue, green, red
    Rgba,  // 4 bytes: red, green, blue, alpha
    Bgra,  // 4 bytes: blue, green, red, alpha
    Other, // anything else: to be converted before it can be uploaded as it lies
};

// Masks are those of a pixel value of bytesPerPixel bytes stored in the machine's byte order.
SheetFormat sheetFormat(int bytesPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                        uint32_t alphaMask, bool littleEndian);

} // namespace base

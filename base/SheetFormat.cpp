// Recognises the byte layouts that OpenGL can take straight from an image's memory.
#include "base/SheetFormat.h"

namespace base {

namespace {

// The memory byte that holds a mask of exactly one whole byte; -1 for any other mask.
int byteOf(uint32_t mask, int bytesPerPixel, bool littleEndian)
{
    for (int shift = 0; shift < bytesPerPixel; ++shift) {
        if (mask == 0xFFu << (8 * shift)) return littleEndian ? shift : bytesPerPixel - 1 - shift;
    }
    return -1;
}

} // namespace

SheetFormat sheetFormat(int bytesPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                        uint32_t alphaMask, bool littleEndian)
{
    if (bytesPerPixel != 3 && bytesPerPixel != 4) return SheetFormat::Other;
    const int red = byteOf(redMask, bytesPerPixel, littleEndian);
    const int green = byteOf(greenMask, bytesPerPixel, littleEndian);
    const int blue = byteOf(blueMask, bytesPerPixel, littleEndian);
    if (green != 1) return SheetFormat::Other;
    // Without a real alpha byte a 32-bit image would upload its padding byte as alpha.
    if (bytesPerPixel == 4 && byteOf(alphaMask, 4, littleEndian) != 3) return SheetFormat::Other;
    if (bytesPerPixel == 3 && alphaMask != 0) return SheetFormat::Other;
    if (red == 0 && blue == 2) return bytesPerPixel == 4 ? SheetFormat::Rgba : SheetFormat::Rgb;
    if (red == 2 && blue == 0) return bytesPerPixel == 4 ? SheetFormat::Bgra : SheetFormat::Bgr;
    return SheetFormat::Other;
}

} // namespace base

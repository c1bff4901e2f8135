// Which byte layouts of a loaded image go to OpenGL as they lie, read from the channel masks.
#include <gtest/gtest.h>

#include "base/SheetFormat.h"

using base::SheetFormat;

// Masks mark each channel's bits in a native-order pixel word, so the byte order decides which
// byte comes first. On little-endian, red in mask 0x000000FF is the first byte; on big-endian the
// same layout has red at 0xFF000000. Padding bytes, alpha first, a 3-byte alpha claim, 16-bit and
// palette pixels all give Other.
TEST(SheetFormat, LayoutFollowsTheMasksInTheMachinesByteOrder)
{
    // One case per layout: bytes per pixel, the four channel masks, the byte order and the
    // expected format.
    const struct {
        const char* name;
        int bytesPerPixel;
        uint32_t r, g, b, a;
        bool littleEndian;
        SheetFormat format;
    } cases[] = {
        {"PNG with alpha, little-endian", 4, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, true, SheetFormat::Rgba},
        {"PNG without alpha, little-endian", 3, 0x0000FF, 0x00FF00, 0xFF0000, 0, true, SheetFormat::Rgb},
        {"BMP, little-endian", 3, 0xFF0000, 0x00FF00, 0x0000FF, 0, true, SheetFormat::Bgr},
        {"blue first with alpha, little-endian", 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, true, SheetFormat::Bgra},
        {"PNG with alpha, big-endian", 4, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, false, SheetFormat::Rgba},
        {"PNG without alpha, big-endian", 3, 0xFF0000, 0x00FF00, 0x0000FF, 0, false, SheetFormat::Rgb},
        {"32 bits with a padding byte instead of alpha", 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, true, SheetFormat::Other},
        {"alpha first", 4, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, true, SheetFormat::Other},
        {"24 bits claiming alpha", 3, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF, true, SheetFormat::Other},
        {"16 bits", 2, 0xF800, 0x07E0, 0x001F, 0, true, SheetFormat::Other},
        {"palette", 1, 0, 0, 0, 0, true, SheetFormat::Other},
    };
    // The case name is streamed so a failure shows which layout was wrong.
    for (const auto& c : cases) {
        EXPECT_EQ(base::sheetFormat(c.bytesPerPixel, c.r, c.g, c.b, c.a, c.littleEndian), c.format) << c.name;
    }
}

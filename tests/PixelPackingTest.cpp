// Packing decoded images of every depth, channel order and row padding into plain RGB or RGBA bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/GlContextInfo.h"
#include "base/PixelPacking.h"

using base::ImagePixels;
using base::packPixels;

namespace {

struct PackCase {
    const char* what;
    ImagePixels image;
    std::vector<uint8_t> expected;
};

// The result points into bytes and copies nothing, so the vector must outlive it. An alpha mask of
// 0 means no alpha channel.
ImagePixels image(const std::vector<uint8_t>& bytes, int width, int height, int pitch, int depth, uint32_t r,
                  uint32_t g, uint32_t b, uint32_t a = 0, bool little = true)
{
    ImagePixels out;
    out.pixels = bytes.data();
    out.width = width;
    out.height = height;
    out.pitch = pitch;
    out.bytesPerPixel = depth;
    out.redMask = r;
    out.greenMask = g;
    out.blueMask = b;
    out.alphaMask = a;
    out.littleEndian = little;
    return out;
}

} // namespace

TEST(PixelPacking, EveryDepthAndChannelOrderComesOutAsRgbOrRgba)
{
    // Source bytes live here so that the cases can point at them.
    const std::vector<uint8_t> rgba = {10, 20, 30, 40, 50, 60, 70, 80};
    const std::vector<uint8_t> bgra = {30, 20, 10, 40};
    const std::vector<uint8_t> argbBig = {40, 10, 20, 30};
    // Three pixels fill 9 bytes of each 12-byte row, and the 0xEE filler must not reach the
    // output.
    const std::vector<uint8_t> bgrPadded = {3, 2, 1, 6, 5, 4, 9, 8, 7, 0xEE, 0xEE, 0xEE, 13, 12, 11, 16, 15, 14, 19, 18, 17, 0xEE, 0xEE, 0xEE};
    const std::vector<uint8_t> rgb = {1, 2, 3};
    // The 565 widening maps the largest field value to 255: red 31 of 31 gives 255.
    const std::vector<uint8_t> rgb565 = {0x1F, 0xF8, 0xE0, 0x07}; // 0xF81F magenta, 0x07E0 green
    const std::vector<uint8_t> xrgb = {30, 20, 10, 99};
    // The out-of-range index 7 comes out as black, as the expected bytes below show.
    const std::vector<uint8_t> indices = {0, 1, 7, 0xEE}; // 3 pixels, row padded to 4; index 7 past the palette
    const uint32_t palette[] = {0x102030, 0xFFFFFF};

    PackCase cases[] = {
        {"32-bit, red first in memory", image(rgba, 2, 1, 8, 4, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), {10, 20, 30, 40, 50, 60, 70, 80}},
        {"32-bit, blue first in memory", image(bgra, 1, 1, 4, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), {10, 20, 30, 40}},
        {"32-bit big-endian, alpha first", image(argbBig, 1, 1, 4, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, false), {10, 20, 30, 40}},
        // Without an alpha mask a 32-bit image is opaque.
        {"32-bit without alpha", image(xrgb, 1, 1, 4, 4, 0xFF0000, 0xFF00, 0xFF), {10, 20, 30, 255}},
        // What a 24-bit BMP decodes to: blue first, rows padded to four bytes.
        {"24-bit BGR, odd width, padded rows", image(bgrPadded, 3, 2, 12, 3, 0xFF0000, 0xFF00, 0xFF),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"24-bit RGB", image(rgb, 1, 1, 3, 3, 0xFF, 0xFF00, 0xFF0000), {1, 2, 3}},
        {"16-bit 565 widens to full range", image(rgb565, 2, 1, 4, 2, 0xF800, 0x07E0, 0x001F), {255, 0, 255, 0, 255, 0}},
    };
    // Each case packs into a fresh vector.
    for (PackCase& c : cases) {
        std::vector<uint8_t> out;
        EXPECT_TRUE(packPixels(c.image, out)) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }

    // A depth of 1 with no masks; the palette is attached afterwards.
    ImagePixels paletted = image(indices, 3, 1, 4, 1, 0, 0, 0);
    paletted.palette = palette;
    paletted.paletteSize = 2;
    std::vector<uint8_t> out;
    EXPECT_TRUE(packPixels(paletted, out));
    // The paletted output is RGB with no alpha: palette entry 0 gives 0x10 0x20 0x30, entry 1
    // gives white, and index 7 gives black.
    EXPECT_EQ(out, (std::vector<uint8_t>{0x10, 0x20, 0x30, 255, 255, 255, 0, 0, 0}));
}

TEST(PixelPacking, RefusesImagesWhoseSizesDoNotAddUp)
{
    // Sixty-four bytes are more data than any case needs, so each refusal comes from the sizes
    // alone.
    const std::vector<uint8_t> bytes(64, 1);
    const ImagePixels cases[] = {
        image(bytes, 3, 1, 8, 3, 0xFF, 0xFF00, 0xFF0000),  // a row of 9 bytes cannot fit a pitch of 8
        image(bytes, 0, 1, 4, 4, 0xFF, 0xFF00, 0xFF0000),  // no width
        image(bytes, 1, -2, 4, 4, 0xFF, 0xFF00, 0xFF0000), // negative height
        image(bytes, 1, 1, 8, 5, 0xFF, 0xFF00, 0xFF0000),  // no such depth
        image(bytes, 1, 1, 8, 0, 0xFF, 0xFF00, 0xFF0000),
    };
    for (const ImagePixels& c : cases) {
        // The output starts non-empty to show that a refusal clears it.
        std::vector<uint8_t> out{7};
        EXPECT_FALSE(packPixels(c, out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(GlContextInfo, VersionAndExtensionStrings)
{
    struct VersionCase {
        const char* version;
        int major, minor;
        bool atLeast;
    };
    // "1.10" passes for 1.3 because 10 is compared as a number greater than 3. A version with no
    // minor number, and a null string, both fail.
    const VersionCase versions[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 2, 0, true},
        {"2.0", 2, 0, true},
        {"1.4 Mesa", 2, 0, false},
        {"1.3", 1, 3, true},
        {"1.2.1", 1, 3, false},
        {"1.10", 1, 3, true}, // minor numbers are numbers, not digits
        {"", 1, 0, false},
        {"garbage", 1, 0, false},
        {"3", 1, 0, false}, // no minor number
        {nullptr, 1, 0, false},
    };
    for (const VersionCase& c : versions) {
        EXPECT_EQ(base::glVersionAtLeast(c.version, c.major, c.minor), c.atLeast) << (c.version ? c.version : "null");
    }

    // A longer name containing the wanted one comes first, so only a whole space-separated word
    // may match; the last entry has no trailing space.
    const char* list = "GL_ARB_multitexture_extra GL_EXT_x GL_ARB_multitexture GL_last";
    EXPECT_TRUE(base::glExtensionListed(list, "GL_ARB_multitexture"));
    EXPECT_TRUE(base::glExtensionListed(list, "GL_last"));
    EXPECT_FALSE(base::glExtensionListed("GL_ARB_multitexture_extra", "GL_ARB_multitexture"));
    EXPECT_FALSE(base::glExtensionListed("XGL_ARB_multitexture", "GL_ARB_multitexture"));
    EXPECT_FALSE(base::glExtensionListed(nullptr, "GL_ARB_multitexture"));
}

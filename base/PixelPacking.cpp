// Mask and palette decoding of image pixels into packed 8-bit channels.
#include "base/PixelPacking.h"

#include <cstddef>
#include <limits>

namespace base {

namespace {

// One channel of a pixel value: where its bits lie and how to widen them to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t maximum = 0; // the channel's largest value, 0 for an absent channel

    explicit Channel(uint32_t m) : mask(m)
    {
        // A zero mask would keep the shift loop below from ending; such a channel stays absent
        // with maximum 0.
        if (!mask) return;
        while (!(mask >> shift & 1u)) ++shift;
        // The shift is the mask's count of trailing zero bits: a 0x7C00 mask gives shift 10 and
        // maximum 31.
        maximum = mask >> shift;
    }

    uint8_t read(uint32_t value, uint8_t absent) const
    {
        if (!maximum) return absent;
        const uint32_t raw = (value & mask) >> shift;
        if (maximum == 255) return static_cast<uint8_t>(raw);
        // Scales 0..maximum to 0..255 with rounding, in 64 bits because raw times 255 can pass 32
        // bits: raw 16 of maximum 31 gives (4080 + 15) / 31 = 132.
        return static_cast<uint8_t>((static_cast<uint64_t>(raw) * 255 + maximum / 2) / maximum);
    }
};

uint32_t readValue(const uint8_t* at, int bytes, bool littleEndian)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        // Little-endian puts byte i at bit 8*i, and big-endian makes the first byte the highest:
        // bytes 0x12 0x34 read as 0x3412 or 0x1234.
        const int place = littleEndian ? i : bytes - 1 - i;
        value |= static_cast<uint32_t>(at[i]) << (8 * place);
    }
    return value;
}

} // namespace

bool packPixels(const ImagePixels& image, std::vector<uint8_t>& out)
{
    out.clear();
    const int depth = image.bytesPerPixel;
    if (!image.pixels || image.width <= 0 || image.height <= 0 || depth < 1 || depth > 4) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(depth);
    if (image.pitch < 0 || static_cast<std::size_t>(image.pitch) < rowBytes) return false;
    const std::size_t channels = static_cast<std::size_t>(packedChannels(depth));
    const std::size_t pixelCount = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    // Refuses a pixel count whose byte total would overflow size_t before the resize.
    if (pixelCount > std::numeric_limits<std::size_t>::max() / channels) return false;

    out.resize(pixelCount * channels);
    const Channel red(image.redMask), green(image.greenMask), blue(image.blueMask), alpha(image.alphaMask);
    uint8_t* to = out.data();
    for (int y = 0; y < image.height; ++y) {
        // Rows start pitch bytes apart, so any padding past rowBytes is skipped.
        const uint8_t* from = image.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.pitch);
        for (int x = 0; x < image.width; ++x, from += depth) {
            if (depth == 1) {
                // An index outside the palette, or no palette at all, gives black; the top byte of
                // an entry is not used.
                const uint32_t rgb = *from < image.paletteSize && image.palette ? image.palette[*from] : 0;
                to[0] = static_cast<uint8_t>(rgb >> 16);
                to[1] = static_cast<uint8_t>(rgb >> 8);
                to[2] = static_cast<uint8_t>(rgb);
            } else {
                const uint32_t value = readValue(from, depth, image.littleEndian);
                to[0] = red.read(value, 0);
                to[1] = green.read(value, 0);
                to[2] = blue.read(value, 0);
                // Only 4-byte pixels get an alpha byte, and without an alpha mask it reads 255.
                if (channels == 4) to[3] = alpha.read(value, 255);
            }
            to += channels;
        }
    }
    return true;
}

} // namespace base

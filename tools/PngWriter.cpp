// Minimal PNG encoder: one IDAT of uncompressed deflate blocks, so it needs no compression library.
#include "tools/PngWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tools {

namespace {

// Standard CRC-32 with the reflected polynomial, as PNG requires over each chunk's type and data.
// Passing an earlier result as crc continues it, because the opening inversion undoes the closing
// one.
uint32_t crc32(const uint8_t* bytes, size_t count, uint32_t crc = 0)
{
    // Built once, on the first call; entry n is byte n run through eight shift-and-xor steps.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < count; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data)
{
    putU32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, crc32(out.data() + start, out.size() - start));
}

// zlib stream of stored deflate blocks.
std::vector<uint8_t> storedZlib(const std::vector<uint8_t>& raw)
{
    // zlib header for deflate with a 32K window; 0x7801 is 30721 = 31 × 991, so it passes the
    // header's multiple-of-31 check.
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t offset = 0;
    // A do-while, so even empty input yields one final stored block of length 0.
    do {
        // A stored block holds at most 65535 bytes: 100000 raw bytes become a block of 65535 and a
        // final one of 34465.
        const size_t size = std::min<size_t>(65535, raw.size() - offset);
        const bool last = offset + size == raw.size();
        // BFINAL in bit 0 with BTYPE 00 (stored). A stored block pads to the next byte, so this
        // whole byte is its header.
        z.push_back(last ? 1 : 0);
        // LEN, little-endian, then NLEN, its ones' complement.
        z.push_back(static_cast<uint8_t>(size));
        z.push_back(static_cast<uint8_t>(size >> 8));
        z.push_back(static_cast<uint8_t>(~size));
        z.push_back(static_cast<uint8_t>(~size >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(offset), raw.begin() + static_cast<long>(offset + size));
        offset += size;
    } while (offset < raw.size());
    // Adler-32 of the uncompressed bytes, stored big-endian as the stream trailer; 65521 is the
    // largest prime below 65536.
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putU32(z, (b << 16) | a);
    return z;
}

} // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Rejects any buffer that is not exactly width × height × 4 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != rowBytes * static_cast<size_t>(height)) return false;

    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
    // Each scanline is prefixed by its filter byte, so a 2-pixel row takes 9 bytes.
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        const auto row = rgba.begin() + static_cast<long>(rowBytes * static_cast<size_t>(y));
        raw.insert(raw.end(), row, row + static_cast<long>(rowBytes));
    }

    std::vector<uint8_t> header;
    putU32(header, static_cast<uint32_t>(width));
    putU32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, adaptive filters, no interlace

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // IHDR must come first and IEND last; the CRC covers type and data but not the length.
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", storedZlib(raw));
    putChunk(png, "IEND", {});

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Also checks fclose, since buffered write errors can surface only when the file is closed.
    return std::fclose(file) == 0 && written;
}

} // namespace tools

// Writes 8-bit RGBA images as PNG files, byte for byte the same for the same pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// rgba holds width * height pixels, 4 bytes each, rows from the top. False when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace tools

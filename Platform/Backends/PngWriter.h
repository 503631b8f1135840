#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rw {

// An 8-bit RGBA picture, rows from the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The picture as a PNG file's bytes (8-bit RGBA, deflate compressed).
std::vector<std::uint8_t> EncodePng(const RgbaImage& image);
// Writes the PNG file; false (with the reason in `error`) when it cannot.
bool WritePng(const std::filesystem::path& file, const RgbaImage& image, std::string* error = nullptr);

} // namespace rw

#pragma once

// The PNG files the game writes, read with the game's own picture reader, for tests that look at
// screenshots.

#include "Platform/ContentError.h"
#include "Platform/Models/PictureFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rw::test {

struct PngImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // top row first

    struct Pixel {
        int r, g, b, a;
    };
    // (x, y) from the top left.
    Pixel At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }

    static std::optional<PngImage> Read(const std::string& file) {
        try {
            ModelImage picture = ReadPicture(file);
            return PngImage{picture.width, picture.height, std::move(picture.rgba)};
        } catch (const ContentError&) {
            return std::nullopt;
        }
    }
};

} // namespace rw::test

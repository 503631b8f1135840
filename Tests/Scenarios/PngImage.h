#pragma once

// Reads the PNG files the game writes (8-bit RGB or RGBA, not interlaced), for tests that look at
// screenshots.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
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
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
        if (data.size() < 8 || data[1] != 'P' || data[2] != 'N' || data[3] != 'G') return std::nullopt;
        auto be32 = [&](std::size_t at) {
            return static_cast<std::uint32_t>(data[at]) << 24 | data[at + 1] << 16 | data[at + 2] << 8 |
                   data[at + 3];
        };
        PngImage image;
        int channels = 0;
        std::vector<std::uint8_t> compressed;
        for (std::size_t at = 8; at + 8 <= data.size();) {
            const std::uint32_t length = be32(at);
            const std::string type(data.begin() + at + 4, data.begin() + at + 8);
            const std::size_t body = at + 8;
            if (body + length > data.size()) return std::nullopt;
            if (type == "IHDR") {
                image.width = static_cast<int>(be32(body));
                image.height = static_cast<int>(be32(body + 4));
                const int depth = data[body + 8], colour = data[body + 9], interlace = data[body + 12];
                if (depth != 8 || interlace != 0 || (colour != 2 && colour != 6)) return std::nullopt;
                channels = colour == 6 ? 4 : 3;
            } else if (type == "IDAT") {
                compressed.insert(compressed.end(), data.begin() + body, data.begin() + body + length);
            } else if (type == "IEND") {
                break;
            }
            at = body + length + 4;
        }
        if (!channels) return std::nullopt;
        const std::size_t stride = static_cast<std::size_t>(image.width) * channels;
        std::vector<std::uint8_t> raw((stride + 1) * image.height);
        uLongf rawSize = raw.size();
        if (uncompress(raw.data(), &rawSize, compressed.data(), compressed.size()) != Z_OK ||
            rawSize != raw.size())
            return std::nullopt;
        std::vector<std::uint8_t> previous(stride, 0), row(stride);
        image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
        for (int y = 0; y < image.height; ++y) {
            const std::uint8_t filter = raw[y * (stride + 1)];
            const std::uint8_t* line = &raw[y * (stride + 1) + 1];
            for (std::size_t i = 0; i < stride; ++i) {
                const int a = i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0;
                const int b = previous[i];
                const int c = i >= static_cast<std::size_t>(channels) ? previous[i - channels] : 0;
                int p = line[i];
                switch (filter) {
                case 1:
                    p += a;
                    break;
                case 2:
                    p += b;
                    break;
                case 3:
                    p += (a + b) / 2;
                    break;
                case 4: {
                    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                    p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default:
                    break;
                }
                row[i] = static_cast<std::uint8_t>(p);
            }
            for (int x = 0; x < image.width; ++x)
                for (int k = 0; k < 4; ++k)
                    image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + k] =
                        k < channels ? row[x * channels + k] : 255;
            previous = row;
        }
        return image;
    }
};

} // namespace rw::test

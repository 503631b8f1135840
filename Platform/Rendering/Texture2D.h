#pragma once

#include "Platform/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// How a texture is sampled between its pixels: the nearest one (hard edges), or a blend of the four
// around (smooth).
enum class FilterMode { Point, Bilinear };

// A picture made in code: width x height RGBA pixels, x to the right and y upwards from the lower
// left corner. While it lives it is known by its name to materials (as a texture property such as
// "_MainTex", drawn by the mesh's texture coordinates) and to Images (as their sprite: the whole
// texture shows). Pixels set since the last Apply are drawn once Apply is called; each Apply is a new
// version, which the window's renderer uploads again. Without a window it is just its pixels.
class Texture2D {
public:
    // A new texture under a name of its own ("runtime/7"), every pixel transparent black. Throws
    // std::invalid_argument for a size that is not positive.
    static std::shared_ptr<Texture2D> Create(int width, int height, FilterMode filter = FilterMode::Bilinear);
    // The living texture of that name, or nullptr.
    static std::shared_ptr<Texture2D> Find(std::string_view name);

    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode() const { return filter_; }

    // Components are held as bytes, each rounded from 0 to 1. A pixel outside the texture is ignored.
    void SetPixel(int x, int y, Color color);
    // Transparent black outside the texture.
    Color GetPixel(int x, int y) const;
    void Apply() { ++version_; }
    std::uint64_t version() const { return version_; }
    // Red, green, blue and alpha bytes per pixel, the bottom row first.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The same with the top row first, as pictures are kept in files and drawn by texture
    // coordinates.
    std::vector<std::uint8_t> pixelsFromTop() const;

private:
    Texture2D(std::string name, int width, int height, FilterMode filter);

    std::string name_;
    int width_, height_;
    FilterMode filter_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 0;
};

} // namespace rw

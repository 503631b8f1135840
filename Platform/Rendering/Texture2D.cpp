/*
 * Stores pictures as RGBA bytes, bottom row first, and keeps a registry through which they are
 * found by name. The registry holds weak pointers, so it never keeps a texture alive; its owners
 * do. Setting pixels leaves the version alone, which moves on with Apply.
 */
#include "Platform/Rendering/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace rw {
namespace {

// Every texture made in code, by name, for as long as its owners keep it.
std::map<std::string, std::weak_ptr<Texture2D>, std::less<>>& Living() {
    static std::map<std::string, std::weak_ptr<Texture2D>, std::less<>> textures;
    return textures;
}

// Rounded to the nearest byte, as std::lround would for these non-negative values.
std::uint8_t Byte(float component) {
    return static_cast<std::uint8_t>(Mathf::Clamp01(component) * 255 + 0.5f);
}

} // namespace

// Create has already checked that both sides are positive. They are widened before multiplying, so
// the byte count is not computed in int.
Texture2D::Texture2D(std::string name, int width, int height, FilterMode filter)
    : name_(std::move(name)), width_(width), height_(height), filter_(filter),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0) {}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, FilterMode filter) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("a texture of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels");
    auto& living = Living();
    // Names of textures that have died are cleared out here, on each creation, so the registry
    // does not grow with them.
    std::erase_if(living, [](const auto& entry) { return entry.second.expired(); });
    // The counter is not wound back when textures die, so a name kept after its texture is gone
    // does not come to mean a newer one.
    static std::uint64_t next = 0;
    std::shared_ptr<Texture2D> texture(
        new Texture2D("runtime/" + std::to_string(next++), width, height, filter));
    living.emplace(texture->name_, texture);
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::Find(std::string_view name) {
    const auto& living = Living();
    const auto it = living.find(name);
    // An entry may outlive its texture until the next Create; lock() then gives nullptr, the same
    // as an unknown name.
    return it == living.end() ? nullptr : it->second.lock();
}

void Texture2D::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Four bytes per pixel, row after row: in a texture 10 wide, pixel (3, 2) starts at byte (2 *
    // 10 + 3) * 4 = 92.
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4];
    p[0] = Byte(color.r), p[1] = Byte(color.g), p[2] = Byte(color.b), p[3] = Byte(color.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    const std::uint8_t* p =
        &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4];
    // Values come back in steps of 1/255: 0.5 is stored as 128 and reads as about 0.502.
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::vector<std::uint8_t> Texture2D::pixelsFromTop() const {
    std::vector<std::uint8_t> out(pixels_.size());
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    // Row y of the result comes from row height - 1 - y: with 4 rows, the first is copied from row
    // 3.
    for (int y = 0; y < height_; ++y)
        std::copy_n(pixels_.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row,
                    out.data() + static_cast<std::size_t>(y) * row);
    return out;
}

} // namespace rw

#pragma once

#include <cstdint>

namespace rw {

// Object layers (GameObject::layer, 0 to 31) gathered in a bit mask: bit n stands for layer n.
inline constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

constexpr std::uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}
constexpr bool MaskHasLayer(std::uint32_t mask, int layer) {
    return (mask & LayerBit(layer)) != 0;
}

} // namespace rw

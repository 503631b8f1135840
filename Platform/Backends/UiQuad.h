#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace rw {

// Pixels for a UI quad (text or a picture): 8-bit RGBA, rows from the top. The renderer keeps the
// texture it makes from an image for as long as the image lives; changing the pixels of a live
// image asks for a new `version`.
struct UiImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint64_t version = 0;
    // Drawn with the nearest pixel (hard edges) rather than a blend of those around.
    bool nearest = false;
};

// One rectangle of the user interface, drawn over the scene in window pixels with the origin at the
// lower left (as Input reports touches). Without an image it is a plain colour; with one, the image
// (its part from uv0 to uv1, 0 to 1 across and down from its top left) tinted by the colour.
struct UiQuad {
    float x = 0, y = 0, w = 0, h = 0;
    float r = 1, g = 1, b = 1, a = 1;
    std::shared_ptr<const UiImage> image;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

} // namespace rw

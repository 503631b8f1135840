#pragma once

#include "Platform/Math.h"

#include <array>
#include <string>
#include <vector>

namespace rw {

class Image;

// A picture drawn in the world rather than on the screen.
struct WorldImage {
    const Image* image = nullptr;
    // In world space: lower left, lower right, upper right, upper left, as the picture reads from its
    // front.
    std::array<Vector3, 4> corners;
    Color color;
    std::string sprite;
    int layer = 0;
};

// The Images outside every Canvas (stickers on a car): each active and enabled one with a sprite and a
// colour that is not fully transparent. It is a flat rectangle in its object's x-y plane, centred on
// the object and upright along its y axis, read from its front: the side a view along the object's
// forward (z) axis sees, as a screen faces a camera (from behind it shows mirrored). Its size in
// metres is its UiRect's sizeDelta, or 1 by 1 without a UiRect, times the object's scale.
class WorldImages {
public:
    static std::vector<WorldImage> Build();
};

} // namespace rw

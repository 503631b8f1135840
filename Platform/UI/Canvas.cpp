#include "Platform/UI/Canvas.h"

#include "Platform/Reflection.h"

#include <cmath>

namespace rw {

static const auto canvasRegistration = Reflect<Canvas>("Canvas")
                                           .Field("sortingOrder", &Canvas::sortingOrder)
                                           .Field("referenceResolution", &Canvas::referenceResolution)
                                           .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);

float Canvas::ScaleFactor(Vector2 screenSize) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
        return 1;
    // Blending in log space: a window twice as wide and half as high as designed keeps scale 1 at 0.5.
    const float byWidth = std::log2(screenSize.x / referenceResolution.x);
    const float byHeight = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(byWidth + (byHeight - byWidth) * Mathf::Clamp01(matchWidthOrHeight));
}

} // namespace rw

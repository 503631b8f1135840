#include "Platform/UI/Canvas.h"

#include "Platform/Reflection.h"

#include <algorithm>
#include <cmath>

namespace rw {

static const auto canvasRegistration = Reflect<Canvas>("Canvas")
                                           .Field("sortingOrder", &Canvas::sortingOrder)
                                           .Field("referenceResolution", &Canvas::referenceResolution)
                                           .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
                                           .Field("expand", &Canvas::expand)
                                           .Field("keepInSafeArea", &Canvas::keepInSafeArea);

namespace {
SafeInsets reportedInsets;
} // namespace

void Canvas::SetSafeInsets(SafeInsets insets) {
    reportedInsets = insets;
}

SafeInsets Canvas::safeInsets() {
    return reportedInsets;
}

Rect Canvas::Area(Vector2 screenSize) const {
    if (!keepInSafeArea) return {0, 0, screenSize.x, screenSize.y};
    // Insets that leave no room are not taken.
    const SafeInsets in = reportedInsets;
    const float width = screenSize.x - in.left - in.right, height = screenSize.y - in.bottom - in.top;
    if (width <= 0 || height <= 0) return {0, 0, screenSize.x, screenSize.y};
    return {in.left, in.bottom, width, height};
}

float Canvas::ScaleFactor(Vector2 screenSize) const {
    const Rect area = Area(screenSize);
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || area.width <= 0 || area.height <= 0)
        return 1;
    const float byWidth = std::log2(area.width / referenceResolution.x);
    const float byHeight = std::log2(area.height / referenceResolution.y);
    if (expand) return std::exp2(std::min(byWidth, byHeight));
    // Blending in log space: a window twice as wide and half as high as designed keeps scale 1 at 0.5.
    return std::exp2(byWidth + (byHeight - byWidth) * Mathf::Clamp01(matchWidthOrHeight));
}

} // namespace rw

#pragma once

#include "Platform/Math.h"
#include "Platform/UI/UiRect.h"

namespace rw {

// Whether two rectangles of a laid out screen share any area.
inline bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
// Whether a rectangle lies wholly on a screen of that size.
inline bool Inside(const Rect& inner, Vector2 screen) {
    return inner.x >= 0 && inner.y >= 0 && inner.x + inner.width <= screen.x &&
           inner.y + inner.height <= screen.y;
}

} // namespace rw

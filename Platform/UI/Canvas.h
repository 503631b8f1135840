#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"

namespace rw {

// The root of a user interface, drawn over the cameras' views. Its UiRect fills the window, and
// its layout is scaled so that a screen designed at `referenceResolution` fits any window: the
// scale follows the window's width, its height, or a blend of the two (`matchWidthOrHeight`).
class Canvas : public Component {
public:
    // Canvases are drawn in increasing order, later ones on top.
    int sortingOrder = 0;
    // The screen size the layout was designed for, in layout units; zero for one unit per pixel.
    Vector2 referenceResolution{0, 0};
    // 0 scales with the width, 1 with the height, values between blend the two.
    float matchWidthOrHeight = 0;

    // Pixels per layout unit in a window of this size.
    float ScaleFactor(Vector2 screenSize) const;
};

} // namespace rw

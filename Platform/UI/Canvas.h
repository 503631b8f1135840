#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"
#include "Platform/UI/UiRect.h"

namespace rw {

// The edges of a window that a phone's notch, rounded corners or system bars cover, in window pixels.
struct SafeInsets {
    float left = 0, right = 0, bottom = 0, top = 0;
};

// The root of a user interface, drawn over the cameras' views. Its UiRect fills the window (or its safe
// area), and its layout is scaled so that a screen designed at `referenceResolution` fits any window:
// the scale follows the window's width, its height, or a blend of the two (`matchWidthOrHeight`), or,
// with `expand`, whichever keeps the whole designed screen inside the window.
class Canvas : public Component {
public:
    // Canvases are drawn in increasing order, later ones on top.
    int sortingOrder = 0;
    // The screen size the layout was designed for, in layout units; zero for one unit per pixel.
    Vector2 referenceResolution{0, 0};
    // 0 scales with the width, 1 with the height, values between blend the two.
    float matchWidthOrHeight = 0;
    // The smaller of the width's and the height's scale: at any shape of window, from 4:3 to 21:9, the
    // designed screen fits, and the longer side gets more room (matchWidthOrHeight is then unused).
    bool expand = false;
    // The layout fills the window's safe area, clear of what the host says covers its edges.
    bool keepInSafeArea = false;

    // The rectangle the canvas's layout fills in a window of this size.
    Rect Area(Vector2 screenSize) const;
    // Pixels per layout unit in a window of this size.
    float ScaleFactor(Vector2 screenSize) const;

    // What covers the window's edges, as the host reports it (none by default).
    static void SetSafeInsets(SafeInsets insets);
    static SafeInsets safeInsets();
};

} // namespace rw

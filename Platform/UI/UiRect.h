#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"

namespace rw {

// A rectangle in window pixels, from its lower left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(Rect, Rect) = default;
};

// Where a user interface object sits inside its parent's rectangle. Positions run from the lower
// left, x to the right and y upwards, in layout units (see Canvas).
//
// The anchors are points of the parent's rectangle, as shares of its size: (0, 0) its lower left,
// (1, 1) its upper right. Where the two anchors meet, the rectangle is `sizeDelta` big; where they
// are apart, it spans the distance between them plus `sizeDelta` (so a negative sizeDelta leaves a
// margin). The pivot is the rectangle's own reference point, as shares of its size, and sits at
// `anchoredPosition` from the anchors' point (between them at the pivot's shares).
//
// The object's transform is not part of the layout.
class UiRect : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // Anchors at the parent's corners and no margin: fills the parent.
    void Stretch();

    // The rectangle in window pixels, laid out through the parents' UiRects in a window of
    // `screenSize` pixels. A canvas at the root fills the window (or its safe area); its scale applies
    // to every size and position below it.
    Rect WorldRect(Vector2 screenSize) const;
    // Lays this rectangle out in a parent rectangle, with `scale` pixels per layout unit.
    Rect LayOut(const Rect& parent, float scale) const;

private:
    const UiRect* ParentRect() const;
};

} // namespace rw

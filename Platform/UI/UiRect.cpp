#include "Platform/UI/UiRect.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Canvas.h"

namespace rw {

static const auto uiRectRegistration = Reflect<UiRect>("UiRect")
                                           .Field("anchorMin", &UiRect::anchorMin)
                                           .Field("anchorMax", &UiRect::anchorMax)
                                           .Field("pivot", &UiRect::pivot)
                                           .Field("anchoredPosition", &UiRect::anchoredPosition)
                                           .Field("sizeDelta", &UiRect::sizeDelta);

void UiRect::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

const UiRect* UiRect::ParentRect() const {
    // Ancestors without a UiRect are skipped, so a plain grouping object does not break the
    // layout.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const UiRect* rect = t->gameObject().GetComponent<UiRect>()) return rect;
    return nullptr;
}

Rect UiRect::LayOut(const Rect& parent, float scale) const {
    const Vector2 low{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    const Vector2 high{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    // `parent` is already in pixels, so only sizeDelta and anchoredPosition are scaled. With a
    // parent 800 wide at x 0, anchors 0 and 1, sizeDelta -20, pivot 0.5 and scale 2, the width is
    // 760 and x is 400 - 380 = 20.
    const Vector2 size = high - low + sizeDelta * scale;
    const Vector2 anchorPoint{low.x + (high.x - low.x) * pivot.x, low.y + (high.y - low.y) * pivot.y};
    const Vector2 pivotPoint = anchorPoint + anchoredPosition * scale;
    return {pivotPoint.x - pivot.x * size.x, pivotPoint.y - pivot.y * size.y, size.x, size.y};
}

Rect UiRect::WorldRect(Vector2 screenSize) const {
    // The outermost canvas sets the scale for everything on it, and the area it all lies in.
    const Canvas* canvas = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) canvas = c;
    const Rect area = canvas ? canvas->Area(screenSize) : Rect{0, 0, screenSize.x, screenSize.y};
    const UiRect* parent = ParentRect();
    if (!parent && gameObject().GetComponent<Canvas>()) return area;
    const float scale = canvas ? canvas->ScaleFactor(screenSize) : 1;
    return LayOut(parent ? parent->WorldRect(screenSize) : area, scale);
}

} // namespace rw

#pragma once

#include "Platform/GameObject.h"
#include "Platform/Math.h"
#include "Platform/UI/ModalLayer.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/UiDrawList.h"
#include "Platform/UI/UiRect.h"

#include <gtest/gtest.h>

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

// A shown popup dims the whole screen and blocks it: a touch on any control behind it works nothing,
// and each of its own shown controls takes the touch on its middle.
inline void ExpectPopupBlocksWhatIsBehindIt(const GameObject& popup, Vector2 screen) {
    ASSERT_TRUE(popup.activeInHierarchy()) << popup.path();
    const auto* modal = popup.GetComponent<ModalLayer>();
    ASSERT_NE(modal, nullptr) << popup.path() << " does not stand over the screen";
    EXPECT_GE(modal->dim.a, 0.6f) << popup.path() << ": what is behind would show bright";
    int own = 0;
    for (Selectable* control : GameObject::FindObjectsOfType<Selectable>()) {
        const GameObject& o = control->gameObject();
        Selectable* hit = UiDrawList::HitTest(screen, UiDrawList::RectOf(o, screen).center());
        if (o.transform().IsChildOf(popup.transform())) {
            ++own;
            EXPECT_EQ(hit, control) << o.path() << " is covered on its own popup";
        } else if (hit) {
            EXPECT_TRUE(hit->transform().IsChildOf(popup.transform()))
                << o.path() << " works behind " << popup.path();
        }
    }
    EXPECT_GT(own, 0) << popup.path() << " has no control of its own";
}

} // namespace rw

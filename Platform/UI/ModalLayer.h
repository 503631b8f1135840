#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"

namespace rw {

// Makes its object a popup that stands above everything else on screen while it is shown: the user
// interface draws it after every canvas, on a rectangle of `dim` over the whole window that takes every
// touch meant for what lies behind it. A popup inside another is drawn over that one.
class ModalLayer : public Component {
public:
    Color dim{0, 0, 0, 0.6f};

    // Whether a popup of this kind is shown: the keyboard's shortcuts work nothing behind it then.
    static bool AnyShown();
};

} // namespace rw

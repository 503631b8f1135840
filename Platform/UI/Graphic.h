#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"

namespace rw {

// Something the user interface draws in its object's UiRect (a picture or a text), tinted by `color`.
class Graphic : public Component {
public:
    Color color = Color::white();
    // Whether a touch on it stops here and reaches the control it belongs to.
    bool raycastTarget = true;

protected:
    Graphic() = default;
};

// Tints a picture or a text that may be missing.
inline void Tint(Graphic* graphic, Color color) {
    if (graphic) graphic->color = color;
}

} // namespace rw

#pragma once

#include "Platform/Component.h"

namespace rw {

// The common part of the controls the player works: buttons, sliders, toggles and input fields.
class Selectable : public Component {
public:
    bool interactable = true;

    // Whether a touch works the control now: interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

protected:
    Selectable() = default;
};

} // namespace rw

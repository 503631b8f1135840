#pragma once

#include "Platform/UI/Selectable.h"
#include "Platform/UI/UiEvent.h"

namespace rw {

// A control that does its onClick calls when pressed, with the interface's click ("ui/click").
class Button : public Selectable {
public:
    UiEvent<> onClick;

    // What a tap on the button does: runs onClick, if the button is interactable and active.
    void Press();
};

} // namespace rw

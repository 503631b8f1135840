#pragma once

#include "Platform/UI/Selectable.h"
#include "Platform/UI/UiEvent.h"

namespace rw {

// An on/off control (a check box); each press flips it.
class Toggle : public Selectable {
public:
    // Fired with the new state when it changes.
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Fires onValueChanged if that changes the state.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    // What a tap does: flips the state, if the toggle is interactable and active.
    void Press();

private:
    static const bool registered_; // in Toggle.cpp, where it may name isOn_
    bool isOn_ = false;
};

} // namespace rw

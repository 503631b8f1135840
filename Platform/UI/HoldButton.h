#pragma once

#include "Platform/UI/Selectable.h"
#include "Platform/UI/UiEvent.h"

namespace rw {

// A control that works while it is held down: a pedal or a steering arrow of the driving controls.
// onPress runs when a pointer goes down on it, onRelease when that pointer lifts, wherever it is then.
class HoldButton : public Selectable {
public:
    UiEvent<> onPress;
    UiEvent<> onRelease;

    void PointerDown();
    void PointerUp();
    bool held() const { return held_; }

    void OnDisable() override { PointerUp(); }

private:
    bool held_ = false;
};

} // namespace rw

/*
 * Keeps an on/off state and reports its changes. Press flips it through SetIsOn, but only while
 * the toggle is interactable; SetIsOn itself works on a disabled toggle too.
 */
#include "Platform/UI/Toggle.h"

namespace rw {

const bool Toggle::registered_ = (Reflect<Toggle>("Toggle")
                                      .Extends<Selectable>()
                                      .Field("isOn", &Toggle::isOn_)
                                      .Field("onValueChanged", &Toggle::onValueChanged)
                                      .Operation("SetIsOn", &Toggle::SetIsOn)
                                      .Operation("Press", &Toggle::Press),
                                  true);

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // Stored first, so listeners that read isOn() see the new state.
    isOn_ = on;
    onValueChanged.Invoke(isOn_);
}

void Toggle::Press() {
    if (IsInteractable()) SetIsOn(!isOn_);
}

} // namespace rw

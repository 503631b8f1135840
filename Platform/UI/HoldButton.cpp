/*
 * Pairs presses with releases through held_: PointerDown sets it and PointerUp clears it, so a
 * second press or a stray release fires nothing.
 */
#include "Platform/UI/HoldButton.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto holdButtonRegistration = Reflect<HoldButton>("HoldButton")
                                               .Field("interactable", &HoldButton::interactable)
                                               .Field("onPress", &HoldButton::onPress)
                                               .Field("onRelease", &HoldButton::onRelease)
                                               .Operation("PointerDown", &HoldButton::PointerDown)
                                               .Operation("PointerUp", &HoldButton::PointerUp);

void HoldButton::PointerDown() {
    if (held_ || !IsInteractable()) return;
    held_ = true;
    onPress.Invoke();
}

void HoldButton::PointerUp() {
    // Interactability isn't checked here, so a button switched off while held still fires
    // onRelease.
    if (!held_) return;
    held_ = false;
    onRelease.Invoke();
}

} // namespace rw

/*
 * Registers Button on top of Selectable and runs onClick from Press, which does nothing while
 * IsInteractable() is false.
 */
#include "Platform/UI/Button.h"

namespace rw {

static const auto buttonRegistration = Reflect<Button>("Button")
                                           .Extends<Selectable>()
                                           .Field("onClick", &Button::onClick)
                                           .Operation("Press", &Button::Press);

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

} // namespace rw

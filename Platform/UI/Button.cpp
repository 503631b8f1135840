#include "Platform/UI/Button.h"

#include "Platform/Audio/InterfaceSound.h"

namespace rw {

static const auto buttonRegistration = Reflect<Button>("Button")
                                           .Extends<Selectable>()
                                           .Field("onClick", &Button::onClick)
                                           .Operation("Press", &Button::Press);

void Button::Press() {
    if (!IsInteractable()) return;
    InterfaceSound::Play("ui/click");
    onClick.Invoke();
}

} // namespace rw

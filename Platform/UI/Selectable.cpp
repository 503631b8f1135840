/*
 * Registers the interactable field that derived controls such as Slider take on through Extends.
 */
#include "Platform/UI/Selectable.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto selectableRegistration =
    Reflect<Selectable>("Selectable").Field("interactable", &Selectable::interactable);

} // namespace rw

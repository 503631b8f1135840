/*
 * Registers a component by name, with no fields or operations.
 */
#include "Scripts/Settings/EnableCarSound.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto enableCarSoundRegistration = Reflect<EnableCarSound>("EnableCarSound");

} // namespace rw

/*
 * Registers StartLevel by name, with no fields or operations to expose.
 */
#include "Scripts/Flow/StartLevel.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto startLevelRegistration = Reflect<StartLevel>("StartLevel");

} // namespace rw

/*
 * Registers GlobalFunctions by name, without fields or operations.
 */
#include "Scripts/Flow/GlobalFunctions.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto globalFunctionsRegistration = Reflect<GlobalFunctions>("GlobalFunctions");

} // namespace rw

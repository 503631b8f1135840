#include "Scripts/Flow/GlobalFunctions.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto registration = Reflect<GlobalFunctions>("GlobalFunctions");

} // namespace rw

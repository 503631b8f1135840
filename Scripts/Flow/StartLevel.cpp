#include "Scripts/Flow/StartLevel.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto registration = Reflect<StartLevel>("StartLevel");

} // namespace rw

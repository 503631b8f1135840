#include "Scripts/Settings/EnableCarSound.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto registration = Reflect<EnableCarSound>("EnableCarSound");

} // namespace rw

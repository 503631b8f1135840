#include "Platform/Vehicle/NetworkSync.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto registration = Reflect<NetworkSync>("NetworkSync");

} // namespace rw

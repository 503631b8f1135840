#pragma once

#include "Platform/Component.h"

namespace rw {

// Keeps a car in step with its copies on other players' devices. Every car template carries one;
// while there is no online play it does nothing, and a scene without online play may remove it.
class NetworkSync : public Component {};

} // namespace rw

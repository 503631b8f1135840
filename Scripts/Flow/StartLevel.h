#pragma once

#include "Platform/Component.h"

namespace rw {

// A marker component with no behaviour of its own.
class StartLevel : public Component {};

} // namespace rw

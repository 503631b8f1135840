#pragma once

#include "Platform/Component.h"

namespace rw {

// Marks an object of the layout as a car's sound holder; it does nothing itself.
class EnableCarSound : public Component {};

} // namespace rw

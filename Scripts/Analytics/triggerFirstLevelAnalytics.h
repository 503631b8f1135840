#pragma once

#include "Platform/Component.h"

namespace rw {

// Placed in the first lesson: reports that the player reached it.
class triggerFirstLevelAnalytics : public Component {
public:
    void Start() override;
};

} // namespace rw

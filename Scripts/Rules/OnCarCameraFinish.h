#pragma once

#include "Platform/Component.h"

namespace rw {

// On the opening car camera of a lesson: when its flight ends, the level starts.
class OnCarCameraFinish : public Component {
public:
    void FinishCarCameraAnim();
};

} // namespace rw

#pragma once

#include "Platform/Component.h"

namespace rw {

// On the opening car camera of a lesson: when its flight ends, the level starts and the car's engine
// is heard.
class OnCarCameraFinish : public Component {
public:
    void FinishCarCameraAnim();
};

} // namespace rw

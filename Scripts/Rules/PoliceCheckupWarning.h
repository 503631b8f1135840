#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// Closes a police checkup from the end of its scene: the pass popup shows and the zone that fails a
// car driving past the checkup is switched off.
class PoliceCheckupWarning : public Component {
public:
    GameObject* policeCheckupDetector = nullptr;

    void ShowWarningAndEndPoliceCheckup();
};

} // namespace rw

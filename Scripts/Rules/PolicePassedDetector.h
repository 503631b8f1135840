#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// Behind a police checkup: a car that gets here drove past without stopping. One failure is counted,
// the police failure popup shows and the whole checkup, this zone included, is switched off.
class PolicePassedDetector : public Component {
public:
    GameObject* policeCheckupParent = nullptr;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

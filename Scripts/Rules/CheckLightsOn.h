#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// The zone of the lights lesson. Each time the player's car enters it without the headlights ever
// having been switched on from the dashboard, it shows the lights failure popup and counts a
// failure. It stays active, and the popup hides itself.
class CheckLightsOn : public Component {
public:
    GameObject* FailedLightsOn = nullptr;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

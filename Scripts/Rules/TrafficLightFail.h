#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// The red-light failure zone of one light; its manager switches it on while the light is red. The
// player's car entering it switches off the light's pass zone, counts a failure, shows the traffic
// failure popup and switches the zone off until the light next turns red.
class TrafficLightFail : public Component {
public:
    GameObject* trafficPass = nullptr;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

#pragma once

#include "Platform/Component.h"

namespace rw {

// The pass zone of one light, behind its failure zone: the player's car that reaches it (on green,
// or the failure zone would have switched it off) gets the traffic pass popup, and the zone switches
// itself off for the rest of the level.
class TrafficLightPass : public Component {
public:
    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

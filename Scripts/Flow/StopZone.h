#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// The goal of the skill levels (braking, parking): the level ends, through the level finish's EndLevel,
// once the player's car stands still inside this zone, its centre within the zone's floor plan (its box
// collider's, seen from above). A car that is being put back at the start does not count.
class StopZone : public Component {
public:
    // km/h; slower counts as standing still.
    float stopSpeed = 0.5f;

    void OnTriggerStay(GameObject& other) override;

private:
    bool Holds(const GameObject& car) const;
};

} // namespace rw

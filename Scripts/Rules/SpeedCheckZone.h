#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;
class VehicleController;
class Warnings;

// The part that the stop and slow-down check zones share. While the player's car is inside the zone,
// every physics step (and the entry itself, since a stay is reported only from the next step) reads
// the car's speed; once it is below the zone's limit, the paired failure zone is switched off and the
// pass popup shows, again on every step while it holds, so that it stays up meanwhile.
class SpeedCheckZone : public Component {
public:
    // km/h, the speed last read from the car.
    float currSpeed = 0.1f;

    void OnTriggerEnter(GameObject& other) override { Check(other); }
    void OnTriggerStay(GameObject& other) override { Check(other); }

protected:
    // km/h, as the car reports it (never negative). Tests stand in for it at exact limits, which
    // no velocity of a body reaches.
    virtual float CarSpeed(const VehicleController& car) const;
    // km/h; passing is strictly below it.
    virtual float Limit() const = 0;
    virtual GameObject* FailureZone() const = 0;
    virtual void ShowPass(Warnings& hub) const = 0;

private:
    void Check(GameObject& other);
};

} // namespace rw

#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;
class VehicleController;

// The check zone before a danger that asks the driver to slow down. While the player's car is inside
// it, every physics step reads the car's speed; once the car is below 30 km/h, the paired failure
// zone is switched off and the slow-down pass popup shows, again on every step while it holds, so
// that it stays up meanwhile.
class CheckSlowDown : public Component {
public:
    // km/h, the speed last read from the car.
    float currSpeed = 0.1f;
    GameObject* FailedSlowDown = nullptr;

    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerStay(GameObject& other) override;

protected:
    // km/h, as the car reports it (never negative). Tests stand in for it at exact limits, which
    // no velocity of a body reaches.
    virtual float CarSpeed(const VehicleController& car) const;

private:
    void Check(GameObject& other);
};

} // namespace rw

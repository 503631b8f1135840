#pragma once

#include "Platform/Component.h"

namespace rw {

// One wheel of a vehicle: a suspension hanging from the object's place straight down (along the
// vehicle's up axis) by up to `suspensionDistance`, with a wheel of `radius` at its end, so that the
// object's place is the wheel's centre with the suspension fully compressed. The car's
// VehicleController drives it: each physics step it sets motorTorque, brakeTorque and steerAngle, and
// reads back whether the wheel touches the ground, how far the suspension hangs and how fast the wheel
// turns.
class WheelCollider : public Component {
public:
    float radius = 0.35f;
    float suspensionDistance = 0.2f;
    // N/m and N·s/m.
    float suspensionSpring = 35000;
    float suspensionDamper = 4500;
    // Kilograms; the wheel's inertia takes some of the drive.
    float mass = 20;
    // How well the tyre grips the road: 1.2 is a good road tyre on dry tarmac.
    float friction = 1.2f;

    // Set by the controller: N·m driving the wheel forward (negative backward), N·m braking it, and
    // degrees to the right.
    float motorTorque = 0;
    float brakeTorque = 0;
    float steerAngle = 0;

    bool isGrounded() const { return grounded_; }
    // Turns per minute, negative when rolling backward.
    float rpm() const { return rpm_; }
    // How far the wheel's centre hangs below the object's place, 0 to suspensionDistance.
    float suspensionLength() const { return suspensionLength_; }
    // Degrees turned about the axle since the start, rolling forward counting up.
    float rotationAngle() const { return rotationAngle_; }
    // Metres a second the tyre slides sideways over the ground (0 in the air): how hard it squeals.
    float sidewaysSlip() const { return sidewaysSlip_; }

private:
    friend class VehicleController;
    bool grounded_ = false;
    float rpm_ = 0;
    float suspensionLength_ = 0;
    float rotationAngle_ = 0;
    float sidewaysSlip_ = 0;
};

} // namespace rw

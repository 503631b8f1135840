#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"

namespace rw {

class VehicleController;

// The on-screen driving controls of the player's car (VehicleSceneManager::activePlayerVehicle). UI
// buttons press and release the arrows (gas, brake, left, right, handbrake) through the operations;
// the on-screen steering wheel and joystick hand over their positions. Each frame the car gets its
// inputs by VehicleSettings::controllerType: steering from the arrows (TouchScreen), the phone's tilt
// (Gyro), the steering wheel or the joystick, which also works gas and brake; the keyboard's
// "Vertical" and "Horizontal" axes and Space (handbrake) work beside them. Games extend it: ReadInputs
// and ApplyInputs are the places to hook.
class VehicleMobileControls : public Component {
public:
    // Phone tilt, in g across the screen, that steers fully.
    float gyroFullTilt = 0.5f;
    // Steering per second the arrows move it towards full lock or back.
    float steerSpeed = 4;

    void PressGas() { gas_ = true; }
    void ReleaseGas() { gas_ = false; }
    void PressBrake() { brake_ = true; }
    void ReleaseBrake() { brake_ = false; }
    void PressLeft() { left_ = true; }
    void ReleaseLeft() { left_ = false; }
    void PressRight() { right_ = true; }
    void ReleaseRight() { right_ = false; }
    void PressHandbrake() { handbrake_ = true; }
    void ReleaseHandbrake() { handbrake_ = false; }
    void PressNos() { nos_ = true; }
    void ReleaseNos() { nos_ = false; }
    // -1 (full left) to 1 (full right).
    void SetSteeringWheel(float value) { steeringWheel_ = Mathf::Clamp(value, -1, 1); }
    // Each -1 to 1: x steers, y forward is gas and back is brake.
    void SetJoystick(float x, float y) { joystick_ = {Mathf::Clamp(x, -1, 1), Mathf::Clamp(y, -1, 1)}; }
    // Lets go of everything.
    void ReleaseAll();
    // The player's car a gear up or down (for manual shifting).
    void ShiftUp();
    void ShiftDown();

    bool gasPressed() const { return gas_; }
    bool brakePressed() const { return brake_; }
    bool leftPressed() const { return left_; }
    bool rightPressed() const { return right_; }
    bool handbrakePressed() const { return handbrake_; }

    void Update() override;
    void OnDisable() override;

protected:
    struct DriverInputs {
        float throttle = 0;
        float brake = 0;
        float steer = 0;
        float handbrake = 0;
        bool nos = false;
    };
    // What the player asks of the car this frame.
    virtual DriverInputs ReadInputs(float dt);
    // Hands the inputs to the car.
    virtual void ApplyInputs(VehicleController& vehicle, const DriverInputs& inputs);

private:
    bool gas_ = false, brake_ = false, left_ = false, right_ = false, handbrake_ = false, nos_ = false;
    float steeringWheel_ = 0;
    Vector2 joystick_;
    // The arrows' steering, eased in and out.
    float arrowSteer_ = 0;
};

} // namespace rw

/*
 * Collects presses and positions from the on-screen controls and turns them into one set of
 * driving inputs per frame. The press and release operations only store state; Update has
 * ReadInputs combine it with tilt and keyboard, and ApplyInputs writes the result over the car's
 * inputs. Where sources overlap the stronger one wins, so a keyboard at rest does not cancel a
 * held button. A program that drives the car must set externalController, or its inputs are
 * overwritten on the next Update.
 */
#include "Platform/Vehicle/VehicleMobileControls.h"

#include "Platform/Input/Input.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Platform/Vehicle/VehicleSettings.h"

#include <cmath>

namespace rw {

static const auto vehicleMobileControlsRegistration =
    Reflect<VehicleMobileControls>("VehicleMobileControls")
        .Field("gyroFullTilt", &VehicleMobileControls::gyroFullTilt)
        .Field("steerSpeed", &VehicleMobileControls::steerSpeed)
        .Operation("PressGas", &VehicleMobileControls::PressGas)
        .Operation("ReleaseGas", &VehicleMobileControls::ReleaseGas)
        .Operation("PressBrake", &VehicleMobileControls::PressBrake)
        .Operation("ReleaseBrake", &VehicleMobileControls::ReleaseBrake)
        .Operation("PressLeft", &VehicleMobileControls::PressLeft)
        .Operation("ReleaseLeft", &VehicleMobileControls::ReleaseLeft)
        .Operation("PressRight", &VehicleMobileControls::PressRight)
        .Operation("ReleaseRight", &VehicleMobileControls::ReleaseRight)
        .Operation("PressHandbrake", &VehicleMobileControls::PressHandbrake)
        .Operation("ReleaseHandbrake", &VehicleMobileControls::ReleaseHandbrake)
        .Operation("PressNos", &VehicleMobileControls::PressNos)
        .Operation("ReleaseNos", &VehicleMobileControls::ReleaseNos)
        .Operation("SetSteeringWheel", &VehicleMobileControls::SetSteeringWheel)
        .Operation("SetJoystick", &VehicleMobileControls::SetJoystick)
        .Operation("ReleaseAll", &VehicleMobileControls::ReleaseAll)
        .Operation("ShiftUp", &VehicleMobileControls::ShiftUp)
        .Operation("ShiftDown", &VehicleMobileControls::ShiftDown);

void VehicleMobileControls::ReleaseAll() {
    gas_ = brake_ = left_ = right_ = handbrake_ = nos_ = false;
    steeringWheel_ = 0;
    joystick_ = {};
}

void VehicleMobileControls::ShiftUp() {
    // Uses Find, not Instance, so a tap without a manager does nothing instead of adding one.
    if (auto* manager = VehicleSceneManager::Find(); manager && manager->activePlayerVehicle)
        manager->activePlayerVehicle->GearUp();
}

void VehicleMobileControls::ShiftDown() {
    if (auto* manager = VehicleSceneManager::Find(); manager && manager->activePlayerVehicle)
        manager->activePlayerVehicle->GearDown();
}

void VehicleMobileControls::Update() {
    auto* manager = VehicleSceneManager::Find();
    VehicleController* vehicle = manager ? manager->activePlayerVehicle : nullptr;
    // Read before the car is checked, so the arrow steering keeps easing while there is no car or
    // a program drives it.
    const DriverInputs inputs = ReadInputs(Time::deltaTime());
    if (vehicle && !vehicle->externalController) ApplyInputs(*vehicle, inputs);
}

// A press whose release never arrives while disabled would otherwise still count on return. The
// eased steering is zeroed here because ReleaseAll leaves it to glide back.
void VehicleMobileControls::OnDisable() {
    ReleaseAll();
    arrowSteer_ = 0;
}

VehicleMobileControls::DriverInputs VehicleMobileControls::ReadInputs(float dt) {
    DriverInputs in;
    in.throttle = gas_ ? 1.0f : 0.0f;
    in.brake = brake_ ? 1.0f : 0.0f;
    in.handbrake = handbrake_ ? 1.0f : 0.0f;
    in.nos = nos_;
    // Both arrows held cancel out to 0.
    const float arrows = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
    // At steerSpeed 4 a 0.02 s frame moves this by 0.08, so centre to full lock takes 0.25 s. It
    // runs for every controller type, so the value is current when the type changes to
    // TouchScreen.
    arrowSteer_ = Mathf::MoveTowards(arrowSteer_, arrows, steerSpeed * dt);
    switch (VehicleSettings::controllerType) {
    case MobileController::TouchScreen:
        in.steer = arrowSteer_;
        break;
    case MobileController::Gyro:
        // With gyroFullTilt 0.5, a reading of 0.25 steers half way. The 0.01 floor keeps a zero
        // setting from dividing by zero.
        in.steer = Mathf::Clamp(Input::acceleration().x / std::max(gyroFullTilt, 0.01f), -1, 1);
        break;
    case MobileController::SteeringWheel:
        in.steer = steeringWheel_;
        break;
    case MobileController::Joystick:
        in.steer = joystick_.x;
        // One axis works both pedals: y = -0.6 asks for at least 0.6 brake and adds no throttle.
        // The max keeps a held gas button at 1.
        in.throttle = std::max(in.throttle, std::max(joystick_.y, 0.0f));
        in.brake = std::max(in.brake, std::max(-joystick_.y, 0.0f));
        break;
    }
    // The keyboard, where there is one.
    const float vertical = Input::GetAxis("Vertical");
    const float horizontal = Input::GetAxis("Horizontal");
    in.throttle = std::max(in.throttle, Mathf::Clamp01(vertical));
    in.brake = std::max(in.brake, Mathf::Clamp01(-vertical));
    // The larger deflection wins, and a tie keeps the on-screen value: -0.5 from the keyboard
    // beats 0.3 but loses to 0.8.
    if (std::fabs(horizontal) > std::fabs(in.steer)) in.steer = Mathf::Clamp(horizontal, -1, 1);
    if (Input::GetKey(Key::Space)) in.handbrake = 1;
    return in;
}

// Zeros are written too, which is how letting go of a control reaches the car.
void VehicleMobileControls::ApplyInputs(VehicleController& vehicle, const DriverInputs& in) {
    vehicle.throttleInput = in.throttle;
    vehicle.brakeInput = in.brake;
    vehicle.steerInput = in.steer;
    vehicle.handbrakeInput = in.handbrake;
    vehicle.nosInput = in.nos;
}

} // namespace rw

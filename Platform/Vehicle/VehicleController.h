#pragma once

#include "Platform/Component.h"
#include "Platform/EnumNumbers.h"
#include "Platform/HierarchyCache.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace rw {

class Rigidbody;
struct VehicleBehavior;
struct Vector3;
class VehicleLight;
class WheelCollider;

enum class IndicatorsOn { Off = 0, Right = 1, Left = 2, All = 3 };
template <> inline constexpr EnumNumbers EnumNumbersOf<IndicatorsOn>{.count = 4};

// Which wheels the engine drives.
enum class VehicleDrive { RearWheelDrive = 0, AllWheelDrive = 1, FrontWheelDrive = 2 };
template <> inline constexpr EnumNumbers EnumNumbersOf<VehicleDrive>{.count = 3};

// Drives a car: the object's Rigidbody on its four wheel colliders, with an engine, a gearbox, brakes
// and the car's lights. Set the inputs each frame (the on-screen controls do it for the player's car);
// throttle and steering work only while the car can be controlled and its engine runs, the brakes
// always. An idle car rolls to a stop on its rolling resistance and engine braking.
//
// Gears: -1 reverse, 0 neutral, 1 and up forward. An automatic gearbox shifts up past gearShiftUpRPM
// and down below gearShiftDownRPM, and at a standstill the brake pedal selects reverse and then drives
// backward (the gas pedal braking) until the gas pedal selects first again. A semi-automatic gearbox
// shifts the same way and also takes GearUp and GearDown; a manual one only those.
class VehicleController : public Component {
public:
    VehicleController();
    ~VehicleController() override;

    bool canControl = true;
    // Starts the engine at once when the car starts.
    bool runEngineAtAwake = true;
    // N·m at the engine, at the best engine speed.
    float maxEngineTorque = 250;
    // km/h; the engine stops pulling there.
    float maxspeed = 200;
    // Degrees the front wheels turn at full lock, standing still; less at speed.
    float steerAngle = 38;
    // N·m per wheel at full brake.
    float brakeTorque = 2400;
    // Turbo: more torque all the time. NOS: much more while nosInput is held.
    bool useTurbo = false;
    bool useNOS = false;
    bool automaticGear = true;
    bool semiAutomaticGear = false;
    float gearShiftUpRPM = 6200;
    float gearShiftDownRPM = 2600;
    // Seconds from StartEngine() until the engine runs.
    float engineStartDelay = 1.0f;
    VehicleDrive drive = VehicleDrive::RearWheelDrive;
    Ref<WheelCollider> FrontLeftWheelCollider;
    Ref<WheelCollider> FrontRightWheelCollider;
    Ref<WheelCollider> RearLeftWheelCollider;
    Ref<WheelCollider> RearRightWheelCollider;

    // Inputs: 0 to 1, steering -1 (left) to 1 (right).
    float throttleInput = 0;
    float brakeInput = 0;
    float steerInput = 0;
    float handbrakeInput = 0;
    bool nosInput = false;
    // The inputs come from a program (a scripted driver, an AI), so the on-screen controls leave them alone.
    bool externalController = false;

    IndicatorsOn indicatorsOn = IndicatorsOn::Off;
    bool lowBeamHeadLightsOn = false;
    bool highBeamHeadLightsOn = false;

    bool engineRunning() const { return engineRunning_; }
    bool engineStarting() const { return engineStarting_; }
    // km/h, whichever way the car goes.
    float speed() const;
    // Whether the car lies on its side or its roof rather than on its wheels.
    bool overturned() const;
    float engineRPM() const { return engineRPM_; }
    int currentGear() const { return gear_; }
    int forwardGearCount() const;
    // Whether the brakes are on from the brake input (not the handbrake).
    bool braking() const { return braking_; }
    // Degrees the front wheels are turned now, to the right.
    float currentSteerAngle() const { return steer_; }
    // Whether the indicators that are on are lit in their blink now (they blink in half-second cycles).
    bool indicatorsLit() const;
    // The car's VehicleLight components, its inactive objects' included.
    const std::vector<VehicleLight*>& AllLights() const;
    Rigidbody* rigidbody() const;

    // After engineStartDelay.
    void StartEngine();
    void StartEngine(bool instant);
    void KillEngine();
    void KillOrStartEngine();
    void SetCanControl(bool value);
    // Manual shifts; an automatic gearbox ignores them.
    void GearUp();
    void GearDown();

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Wheel {
        WheelCollider* collider;
        bool front;
        bool left;
    };
    // The four wheel colliders named, each once.
    struct WheelSet {
        std::array<Wheel, 4> wheels{};
        std::size_t count = 0;
        const Wheel* begin() const { return wheels.data(); }
        const Wheel* end() const { return wheels.data() + count; }
        bool empty() const { return count == 0; }
    };
    WheelSet Wheels() const;
    bool EnsureVehicle();
    void DropVehicle();
    void ReadWheels(float dt);
    void Drive(float dt);
    void ApplyToVehicle(float dt);
    void Stabilize(Rigidbody& rb, const VehicleBehavior& behavior, Vector3 velocity);
    void UpdateLights(float dt);
    bool Drives(const Wheel& wheel) const;
    bool ManualShifting() const { return !automaticGear || semiAutomaticGear; }

    // The Bullet side of the car, in the source file.
    struct Vehicle;
    std::unique_ptr<Vehicle> vehicle_;
    mutable HierarchyCache<std::vector<VehicleLight*>> lights_;
    mutable HierarchyCache<Rigidbody*> body_;

    bool engineRunning_ = false;
    bool engineStarting_ = false;
    float startTimer_ = 0;
    float engineRPM_ = 0;
    int gear_ = 1;
    float shiftTimer_ = 0;
    float steer_ = 0;
    bool braking_ = false;
    // The brake pedal has been held since the car last moved forward.
    bool brakeHeld_ = false;
    float blinkTimer_ = 0;
};

} // namespace rw

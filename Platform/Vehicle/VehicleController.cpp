#include "Platform/Vehicle/VehicleController.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/BulletAccess.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"
#include "Platform/Vehicle/VehicleLight.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Platform/Vehicle/WheelCollider.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace rw {

// StartEngine is overloaded, so its operation casts to pick the version without a parameter, the
// one that respects engineStartDelay.
static const auto vehicleControllerRegistration =
    Reflect<VehicleController>("VehicleController")
        .Field("canControl", &VehicleController::canControl)
        .Field("runEngineAtAwake", &VehicleController::runEngineAtAwake)
        .Field("maxEngineTorque", &VehicleController::maxEngineTorque, FieldLimits::AtLeast(0))
        .Field("maxspeed", &VehicleController::maxspeed, FieldLimits::AtLeast(0))
        .Field("steerAngle", &VehicleController::steerAngle)
        .Field("brakeTorque", &VehicleController::brakeTorque, FieldLimits::AtLeast(0))
        .Field("useTurbo", &VehicleController::useTurbo)
        .Field("useNOS", &VehicleController::useNOS)
        .Field("automaticGear", &VehicleController::automaticGear)
        .Field("semiAutomaticGear", &VehicleController::semiAutomaticGear)
        .Field("gearShiftUpRPM", &VehicleController::gearShiftUpRPM)
        .Field("gearShiftDownRPM", &VehicleController::gearShiftDownRPM)
        .Field("engineStartDelay", &VehicleController::engineStartDelay)
        .Field("drive", &VehicleController::drive)
        .Field("FrontLeftWheelCollider", &VehicleController::FrontLeftWheelCollider)
        .Field("FrontRightWheelCollider", &VehicleController::FrontRightWheelCollider)
        .Field("RearLeftWheelCollider", &VehicleController::RearLeftWheelCollider)
        .Field("RearRightWheelCollider", &VehicleController::RearRightWheelCollider)
        .Field("indicatorsOn", &VehicleController::indicatorsOn)
        .Field("lowBeamHeadLightsOn", &VehicleController::lowBeamHeadLightsOn)
        .Field("highBeamHeadLightsOn", &VehicleController::highBeamHeadLightsOn)
        .Operation("StartEngine", static_cast<void (VehicleController::*)()>(&VehicleController::StartEngine))
        .Operation("KillEngine", &VehicleController::KillEngine)
        .Operation("KillOrStartEngine", &VehicleController::KillOrStartEngine)
        .Operation("SetCanControl", &VehicleController::SetCanControl)
        .Operation("GearUp", &VehicleController::GearUp)
        .Operation("GearDown", &VehicleController::GearDown);

namespace {

// The engine.
constexpr float IdleRPM = 800;
constexpr float RedlineRPM = 7000;
// Engine speed the clutch lets it rise to when pulling away at full throttle.
constexpr float LaunchRPM = 3000;
// Share of the engine's torque (over engine speed) it pulls with: rising to its best at 4000 rpm,
// falling off towards the redline, nothing past it.
float TorqueCurve(float rpm) {
    // The points must rise in engine speed, as the search stops at the first one not below rpm and
    // interpolates from the one before. At 3000 rpm that is halfway from 2000 to 4000, so 0.8 +
    // 0.2 * 0.5 = 0.9.
    constexpr float points[][2] = {{0, 0.5f},     {IdleRPM, 0.6f}, {2000, 0.8f},      {4000, 1.0f},
                                   {5500, 0.95f}, {6500, 0.82f},   {RedlineRPM, 0.7f}};
    // Drive clamps the engine speed to the redline, so equality has to count as past it; this is
    // what cuts the torque of an engine turning as fast as it may.
    if (rpm >= RedlineRPM) return 0;
    for (std::size_t i = 1; i < std::size(points); ++i)
        if (rpm <= points[i][0]) {
            const float t = (rpm - points[i - 1][0]) / (points[i][0] - points[i - 1][0]);
            return points[i - 1][1] + (points[i][1] - points[i - 1][1]) * t;
        }
    return 0;
}
// The boosts multiply: turbo and NOS together give 1.25 * 1.6 = 2 times the torque.
constexpr float TurboBoost = 1.25f;
constexpr float NosBoost = 1.6f;
// Share of the engine's torque that holds the car back with the throttle shut, at the redline.
constexpr float EngineBraking = 0.3f;

// The gearbox: forward ratios, reverse, the final drive and what the drivetrain loses.
constexpr float GearRatios[] = {3.5f, 2.2f, 1.55f, 1.2f, 0.97f};
constexpr int ForwardGears = static_cast<int>(std::size(GearRatios));
constexpr float ReverseRatio = 3.3f;
constexpr float FinalDrive = 3.7f;
constexpr float Efficiency = 0.9f;
// Seconds without drive while a gear changes.
constexpr float ShiftTime = 0.2f;
constexpr float MaxReverseSpeed = 35; // km/h

// Rolling resistance as a share of the car's weight, and air drag (½ ρ Cd A) in N per (m/s)².
constexpr float RollingResistance = 0.025f;
constexpr float AirDrag = 0.42f;
// Degrees per second the steering turns at most.
constexpr float SteerSpeed = 150;
// At speed the lock shrinks to what the front tyres can use, times this: a little past their grip, so
// that full lock turns as tight as the car can and no tighter.
constexpr float SteerReserve = 1.6f;
// How far the handbrake lets the rear tyres go.
constexpr float HandbrakeGripLoss = 0.45f;
// Seconds of an indicator's blink, lit for the first half.
constexpr float BlinkPeriod = 0.5f;

// Reverse is negative so that the same torque formula pushes the car backwards; code that needs
// engine speed takes the absolute value. Neutral gives 0 and so passes no torque. A gear above the
// top one uses the top ratio.
float Ratio(int gear) {
    if (gear < 0) return -ReverseRatio;
    if (gear == 0) return 0;
    return GearRatios[std::min(gear, ForwardGears) - 1];
}

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}

// Wheels touch solid colliders and bodies other than their own car. A wheel whose mount a hard landing
// has pushed into the ground (a ray from inside a solid meets nothing) is pressed fully home on it rather
// than left hanging, so that its spring lifts the car out again.
struct WheelRaycaster final : btVehicleRaycaster {
    WheelRaycaster(PhysicsWorld& w, const btCollisionObject& c) : world(w), chassis(c) {}
    PhysicsWorld& world;
    const btCollisionObject& chassis;

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const Vector3 mount{from.x(), from.y(), from.z()}, reach{to.x(), to.y(), to.z()};
        bullet::SolidRayHit hit;
        if (!bullet::CastSolidRay(world, mount, reach, &chassis, hit)) {
            // As far above the mount as the ray reaches below it.
            if (!bullet::CastSolidRay(world, mount + (mount - reach), mount, &chassis, hit)) return nullptr;
            hit.fraction = 0;
            hit.point = mount;
        }
        result.m_hitPointInWorld = ToBt(hit.point);
        result.m_hitNormalInWorld = ToBt(hit.normal);
        result.m_distFraction = hit.fraction;
        return const_cast<btCollisionObject*>(hit.object);
    }
};

// Bullet's vehicle with bump stops: a wheel pressed past its spring's travel, its tyre squashed towards
// the rim, is pushed back ten times as stiffly as by the spring, and the rubber takes half the bounce out,
// so that a hard landing or the bottom of a loop is carried on the wheels rather than scraped along on
// the body.
struct VehicleWithBumpStops final : btRaycastVehicle {
    using btRaycastVehicle::btRaycastVehicle;
    static constexpr btScalar BumpStiffness = 10, BumpDamping = 0.5f;

    void updateVehicle(btScalar step) override {
        btRaycastVehicle::updateVehicle(step);
        btRigidBody& chassis = *getRigidBody();
        const btScalar mass = chassis.getInvMass() > 0 ? 1 / chassis.getInvMass() : 0;
        for (int i = 0; i < getNumWheels(); ++i) {
            const btWheelInfo& w = getWheelInfo(i);
            const btScalar squash = -w.m_raycastInfo.m_suspensionLength;
            if (!w.m_raycastInfo.m_isInContact || squash <= 0) continue;
            // Per unit of the car's mass, as Bullet keeps its springs; closing on the ground is negative.
            const btScalar stiffness = BumpStiffness * w.m_suspensionStiffness;
            const btScalar force = mass * (stiffness * squash - BumpDamping * std::sqrt(stiffness) *
                                                                    w.m_suspensionRelativeVelocity);
            if (force <= 0) continue;
            chassis.applyImpulse(w.m_raycastInfo.m_contactNormalWS * force * step,
                                 w.m_raycastInfo.m_contactPointWS - chassis.getCenterOfMassPosition());
        }
    }
};

} // namespace

// The Bullet vehicle with what it was built from, so that EnsureVehicle can tell when it is out of
// date. The world, the body and the colliders are not owned. The raycaster is declared before the
// vehicle, which points to it, so the vehicle is destroyed first.
struct VehicleController::Vehicle {
    PhysicsWorld* world = nullptr;
    btRigidBody* body = nullptr;
    std::uint64_t generation = 0;
    // Entry i belongs to Bullet's wheel i; ReadWheels and ApplyToVehicle depend on the two keeping
    // the same order.
    std::vector<WheelCollider*> colliders;
    // Metres between the axles, and the front tyres' friction.
    float wheelbase = 2.5f;
    float frontGrip = 1.0f;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;

    // The destructor's body runs before the members go, so the world lets go of the action while
    // it still exists.
    ~Vehicle() {
        if (vehicle && world) bullet::DetachAction(*world, *vehicle);
    }
};

VehicleController::VehicleController() = default;

VehicleController::~VehicleController() {
    vehicle_.reset();
}

// Counts movement in any direction, sideways and falling included, and has no sign: 10 m/s
// backwards is 36 km/h. A car without a body stands at 0.
float VehicleController::speed() const {
    const Rigidbody* body = rigidbody();
    return body ? body->velocity().magnitude() * 3.6f : 0.0f;
}

bool VehicleController::overturned() const {
    // Tilted more than about 70 degrees from upright.
    return transform().up().y < 0.3f;
}

int VehicleController::forwardGearCount() const {
    return ForwardGears;
}

const std::vector<VehicleLight*>& VehicleController::AllLights() const {
    return lights_.Get([this] { return gameObject().GetComponentsInChildren<VehicleLight>(true); });
}

Rigidbody* VehicleController::rigidbody() const {
    return body_.Get([this] { return gameObject().GetComponent<Rigidbody>(); });
}

// A second call during the delay does not restart the timer. While the timer runs, engineRunning_
// stays false, so Drive gives no throttle; Update counts it down and finishes the start.
void VehicleController::StartEngine() {
    if (engineRunning_ || engineStarting_) return;
    if (engineStartDelay <= 0) {
        StartEngine(true);
        return;
    }
    engineStarting_ = true;
    startTimer_ = engineStartDelay;
}

// The two overloads call each other without looping, because the one above passes nothing but
// true. Starting at once also ends a pending delay and lifts the engine speed to at least idle.
void VehicleController::StartEngine(bool instant) {
    if (!instant) {
        StartEngine();
        return;
    }
    engineStarting_ = false;
    engineRunning_ = true;
    engineRPM_ = std::max(engineRPM_, IdleRPM);
}

// Clearing engineStarting_ too cancels a start still waiting for its delay. The engine speed drops
// to 0 in the next Update.
void VehicleController::KillEngine() {
    engineRunning_ = false;
    engineStarting_ = false;
}

void VehicleController::KillOrStartEngine() {
    if (engineRunning_ || engineStarting_)
        KillEngine();
    else
        StartEngine();
}

void VehicleController::SetCanControl(bool value) {
    canControl = value;
}

// Each call moves one gear, so going from reverse to first takes two, by way of neutral. Setting
// shiftTimer_ interrupts the drive until Drive has counted it down; a further shift in that time
// starts the pause again.
void VehicleController::GearUp() {
    if (!ManualShifting() || gear_ >= ForwardGears) return;
    ++gear_;
    shiftTimer_ = ShiftTime;
}

void VehicleController::GearDown() {
    if (!ManualShifting() || gear_ <= -1) return;
    --gear_;
    shiftTimer_ = ShiftTime;
}

void VehicleController::Start() {
    // Starts without waiting for engineStartDelay.
    if (runEngineAtAwake) StartEngine(true);
}

// Collects the wheels that are set, in a fixed order that EnsureVehicle compares and Bullet's
// wheel indices follow. A collider placed in two slots counts once, in the role of the first,
// since adding it twice would give Bullet two wheels at one place.
VehicleController::WheelSet VehicleController::Wheels() const {
    WheelSet wheels;
    auto add = [&](WheelCollider* w, bool front, bool left) {
        if (!w ||
            std::any_of(wheels.begin(), wheels.end(), [w](const Wheel& seen) { return seen.collider == w; }))
            return;
        wheels.wheels[wheels.count++] = {w, front, left};
    };
    add(FrontLeftWheelCollider, true, true);
    add(FrontRightWheelCollider, true, false);
    add(RearLeftWheelCollider, false, true);
    add(RearRightWheelCollider, false, false);
    return wheels;
}

bool VehicleController::Drives(const Wheel& wheel) const {
    switch (drive) {
    case VehicleDrive::RearWheelDrive:
        return !wheel.front;
    case VehicleDrive::FrontWheelDrive:
        return wheel.front;
    case VehicleDrive::AllWheelDrive:
        return true;
    }
    // A value outside the enum drives every wheel.
    return true;
}

bool VehicleController::EnsureVehicle() {
    Rigidbody* rb = rigidbody();
    std::uint64_t generation = 0;
    btRigidBody* body = rb ? bullet::BodyOf(*rb, &generation) : nullptr;
    if (!body) {
        DropVehicle();
        return false;
    }
    const WheelSet wheels = Wheels();
    if (vehicle_ && vehicle_->generation == generation && vehicle_->body == body &&
        std::equal(wheels.begin(), wheels.end(), vehicle_->colliders.begin(), vehicle_->colliders.end(),
                   [](const Wheel& w, const WheelCollider* c) { return w.collider == c; }))
        return true;
    DropVehicle();
    if (wheels.empty()) return false;

    auto v = std::make_unique<Vehicle>();
    v->world = PhysicsWorld::WorldOf(*rb);
    v->body = body;
    v->generation = generation;
    for (const Wheel& w : wheels) v->colliders.push_back(w.collider);
    v->raycaster = std::make_unique<WheelRaycaster>(*v->world, *body);
    btRaycastVehicle::btVehicleTuning tuning;
    v->vehicle = std::make_unique<VehicleWithBumpStops>(tuning, body, v->raycaster.get());
    v->vehicle->setCoordinateSystem(0, 1, 2);
    const Transform& car = transform();
    float front = 0, rear = 0, grip = 0;
    int fronts = 0, rears = 0;
    for (const Wheel& w : wheels) {
        const float z = car.InverseTransformPoint(w.collider->transform().position()).z;
        if (w.front) {
            front += z;
            grip += w.collider->friction;
            ++fronts;
        } else {
            rear += z;
            ++rears;
        }
    }
    v->wheelbase = fronts && rears ? std::max(front / fronts - rear / rears, 0.5f) : 2.5f;
    v->frontGrip = fronts ? grip / fronts : 1.0f;
    for (const Wheel& w : wheels) {
        // Wheels hang from their objects' places, in the body's frame (its centre of mass).
        const Vector3 mount =
            car.InverseTransformPoint(w.collider->transform().position()) - rb->centerOfMass;
        btWheelInfo& info =
            v->vehicle->addWheel(ToBt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                 w.collider->suspensionDistance, w.collider->radius, tuning, w.front);
        // Bullet leaves these to the first step: start from a hanging wheel with nothing on it.
        info.m_raycastInfo.m_isInContact = false;
        info.m_raycastInfo.m_suspensionLength = w.collider->suspensionDistance;
        info.m_raycastInfo.m_groundObject = nullptr;
        info.m_wheelsSuspensionForce = 0;
        info.m_suspensionRelativeVelocity = 0;
        info.m_clippedInvContactDotSuspension = 1;
        info.m_skidInfo = 1;
    }
    body->forceActivationState(DISABLE_DEACTIVATION);
    bullet::AttachAction(*rb, *v->vehicle);
    vehicle_ = std::move(v);
    return true;
}

void VehicleController::DropVehicle() {
    vehicle_.reset();
}

void VehicleController::ReadWheels(float dt) {
    if (!vehicle_) return;
    const btRaycastVehicle& v = *vehicle_->vehicle;
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const btWheelInfo& info = v.getWheelInfo(i);
        WheelCollider& w = *vehicle_->colliders[static_cast<std::size_t>(i)];
        w.grounded_ = info.m_raycastInfo.m_isInContact;
        w.suspensionLength_ = std::clamp(static_cast<float>(info.m_raycastInfo.m_suspensionLength), 0.0f,
                                         std::max(w.suspensionDistance, 0.0f));
        w.rotationAngle_ = std::fmod(static_cast<float>(info.m_rotation) * Mathf::Rad2Deg, 360.0f);
        // Turned this step, as radians: revolutions per minute.
        w.rpm_ = dt > 0 ? static_cast<float>(info.m_deltaRotation) / dt * 60.0f / (2.0f * Mathf::PI) : 0.0f;
        // The ground under the tyre, as the body moves there, along the axle.
        const btVector3 contact =
            info.m_raycastInfo.m_contactPointWS - vehicle_->body->getCenterOfMassPosition();
        w.sidewaysSlip_ =
            w.grounded_ ? std::fabs(static_cast<float>(vehicle_->body->getVelocityInLocalPoint(contact).dot(
                              info.m_raycastInfo.m_wheelAxleWS)))
                        : 0.0f;
    }
}

void VehicleController::FixedUpdate() {
    const float dt = Time::fixedDeltaTime();
    if (!EnsureVehicle()) return;
    ReadWheels(dt);
    Drive(dt);
    ApplyToVehicle(dt);
}

// Turns the inputs into motor torque, brake torque and steering angle on each WheelCollider.
// Without control or a running engine, throttle and steering count as 0 and the wheels turn back
// to straight, but the brake and handbrake still work.
void VehicleController::Drive(float dt) {
    Rigidbody& rb = *rigidbody();
    const Vector3 velocity = rb.velocity();
    const float forwardSpeed = Vector3::Dot(velocity, transform().forward()); // m/s
    const float kmh = velocity.magnitude() * 3.6f;
    const bool control = canControl && engineRunning_;
    float throttle = control ? Mathf::Clamp01(throttleInput) : 0.0f;
    float brake = Mathf::Clamp01(brakeInput);
    const float steer = control ? Mathf::Clamp(steerInput, -1, 1) : 0.0f;
    const float handbrake = Mathf::Clamp01(handbrakeInput);
    const bool autoShifting = automaticGear || semiAutomaticGear;

    if (autoShifting && control) {
        // The brake pedal pressed afresh at a standstill reverses (held from braking, it holds the car);
        // the gas pedal, back at a standstill, goes forward again.
        if (brake <= 0.1f)
            brakeHeld_ = false;
        else if (gear_ >= 0 && forwardSpeed > 0.5f)
            brakeHeld_ = true;
        // Braking from 10 m/s sets brakeHeld_, so the car stops and stays in its forward gear;
        // letting the pedal go and pressing it again gives reverse. Standstill means under 0.5
        // m/s, as a car at rest still creeps a little. The last case takes an automatic car out of
        // neutral.
        if (gear_ >= 0 && brake > 0.1f && !brakeHeld_ && throttle < 0.1f && forwardSpeed < 0.5f)
            gear_ = -1;
        else if (gear_ < 0 && throttle > 0.1f && brake < 0.1f && forwardSpeed > -0.5f)
            gear_ = 1;
        else if (gear_ == 0)
            gear_ = 1;
        // In reverse the pedals trade places: from here on, throttle means drive and brake means
        // braking, whichever pedal gave them. With manual shifting or without control they keep
        // their own meaning.
        if (gear_ < 0) std::swap(throttle, brake);
    }

    // Engine speed: tied to the driven wheels through the gearbox, unless the clutch slips at low speed.
    float wheelRPM = 0;
    int driven = 0;
    for (const Wheel& w : Wheels())
        if (Drives(w)) {
            wheelRPM += std::fabs(w.collider->rpm());
            ++driven;
        }
    if (driven > 0) wheelRPM /= static_cast<float>(driven);
    // The engine speed the wheels would force with the clutch closed: 500 wheel rpm in second gear
    // is 500 * 2.2 * 3.7 = 4070. In neutral it is 0.
    const float geared = wheelRPM * std::fabs(Ratio(gear_)) * FinalDrive;
    if (shiftTimer_ > 0) shiftTimer_ -= dt;
    const bool inGear = gear_ != 0 && shiftTimer_ <= 0;
    float targetRPM = 0;
    if (engineRunning_) {
        // In gear the slipping clutch keeps the engine from falling under a speed set by the
        // throttle: half throttle at a standstill aims for 800 + 0.5 * 2200 = 1900 rpm. Out of
        // gear the engine revs freely, and half throttle aims for 3900.
        targetRPM = inGear ? std::max(geared, IdleRPM + throttle * (LaunchRPM - IdleRPM))
                           : IdleRPM + throttle * (RedlineRPM - IdleRPM);
    }
    // Closes a share of the gap each step, a fifth at 0.02 s. The limit of 1 stops a step longer
    // than 0.1 s from overshooting.
    engineRPM_ += (targetRPM - engineRPM_) * std::min(1.0f, dt * 10.0f);
    engineRPM_ = Mathf::Clamp(engineRPM_, 0, RedlineRPM);

    // Shifting goes by the wheels' speed, because engineRPM_ lags behind and the clutch raises it
    // when pulling away. The two thresholds need a wide gap: shifting from first to second at 6000
    // rpm drops to 6000 * 2.2 / 3.5 = 3771, and a down threshold above that would shift straight
    // back.
    if (autoShifting && gear_ >= 1 && shiftTimer_ <= 0) {
        if (geared > gearShiftUpRPM && gear_ < ForwardGears) {
            ++gear_;
            shiftTimer_ = ShiftTime;
        } else if (geared < gearShiftDownRPM && gear_ > 1) {
            --gear_;
            shiftTimer_ = ShiftTime;
        }
    }

    // Drive.
    float engineTorque = 0;
    // Past the top speed the drive is cut, but nothing brakes the car, so it can still go faster
    // downhill. A maxspeed of 0 allows no forward drive at all.
    const bool tooFast = gear_ < 0 ? kmh >= MaxReverseSpeed : kmh >= maxspeed;
    if (inGear && throttle > 0 && !tooFast) {
        engineTorque = throttle * maxEngineTorque * TorqueCurve(engineRPM_);
        if (useTurbo) engineTorque *= TurboBoost;
        if (useNOS && nosInput) engineTorque *= NosBoost;
    }
    // With 300 Nm in first gear, 300 * 3.5 * 3.7 * 0.9 is about 3497 Nm for all the driven wheels
    // together.
    const float wheelTorque = engineTorque * Ratio(gear_) * FinalDrive * Efficiency;
    // With the throttle shut, the engine holds the car back through the gears.
    const float engineBrake = engineRunning_ && inGear && throttle < 0.05f && geared > IdleRPM
                                  ? EngineBraking * maxEngineTorque * (engineRPM_ / RedlineRPM) *
                                        std::fabs(Ratio(gear_)) * FinalDrive
                                  : 0.0f;

    // Read by UpdateLights for the brake lights. It is set after the pedals trade places, so in an
    // automatic's reverse gear it is the gas pedal that lights them.
    braking_ = brake > 0.05f;
    const float g = Physics::gravity.magnitude();
    const float weightPerWheel = rb.mass * g / 4.0f;
    const VehicleBehavior& behavior = VehicleSceneManager::Instance().behavior();
    // The front wheels' angle for the tightest turn the tyres hold at this speed (L / R = μ g L / v²).
    const float v2 = std::max(velocity.sqrMagnitude(), 1e-3f);
    // With a 2.5 m wheelbase and grips of 1, 20 m/s gives atan(24.5 / 400) = 3.5 degrees, times
    // 1.6 about 5.6. At 5 m/s the result is about 71, so steerAngle sets the limit instead. The
    // floor under v2 avoids a division by zero at a standstill.
    const float usable = std::atan(vehicle_->wheelbase * vehicle_->frontGrip * behavior.frontGrip * g / v2) *
                         Mathf::Rad2Deg * SteerReserve;
    const float lock = std::min(steerAngle, usable) * behavior.steering;
    // The angle moves at most 3 degrees in a step of 0.02 s, also when the lock shrinks as the car
    // gains speed.
    steer_ = Mathf::MoveTowards(steer_, steer * lock, SteerSpeed * dt);

    for (const Wheel& w : Wheels()) {
        WheelCollider& c = *w.collider;
        c.motorTorque = Drives(w) && driven > 0 ? wheelTorque / static_cast<float>(driven) : 0.0f;
        float brakeNm = brake * brakeTorque;
        // The rear wheels take the stronger of the two brakes, not their sum: with a brakeTorque
        // of 2000, half pedal and full handbrake give max(1000, 3000) = 3000 Nm. Engine braking
        // and rolling resistance are added on top.
        if (!w.front) brakeNm = std::max(brakeNm, handbrake * brakeTorque * 1.5f);
        if (Drives(w) && driven > 0) brakeNm += engineBrake / static_cast<float>(driven);
        brakeNm += RollingResistance * weightPerWheel * c.radius;
        c.brakeTorque = brakeNm;
        c.steerAngle = w.front ? steer_ : 0.0f;
    }
}

void VehicleController::ApplyToVehicle(float dt) {
    Rigidbody& rb = *rigidbody();
    btRaycastVehicle& v = *vehicle_->vehicle;
    const VehicleBehavior& behavior = VehicleSceneManager::Instance().behavior();
    const float mass = std::max(rb.mass, 1.0f);
    float wheelMass = 0;
    for (WheelCollider* c : vehicle_->colliders) wheelMass += std::max(c->mass, 0.0f);
    // Spinning the wheels up takes some of the drive (each wheel a disc: half its mass).
    const float inertiaShare = mass / (mass + 0.5f * wheelMass);
    const float handbrake = Mathf::Clamp01(handbrakeInput);
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const WheelCollider& c = *vehicle_->colliders[static_cast<std::size_t>(i)];
        btWheelInfo& info = v.getWheelInfo(i);
        const bool front = info.m_bIsFrontWheel;
        const float radius = std::max(c.radius, 0.05f);
        info.m_wheelsRadius = radius;
        info.m_suspensionRestLength1 = std::max(c.suspensionDistance, 0.0f);
        // Past the spring's full travel the tyre itself gives, down to the rim, and pushes back as the
        // spring would: a hard landing or the bottom of a loop is carried on the wheels, not on the body.
        info.m_maxSuspensionTravelCm = (std::max(c.suspensionDistance, 0.0f) + radius) * 100.0f;
        info.m_suspensionStiffness = c.suspensionSpring / mass;
        info.m_wheelsDampingCompression = c.suspensionDamper / mass;
        info.m_wheelsDampingRelaxation = c.suspensionDamper / mass;
        info.m_maxSuspensionForce = mass * 9.81f * 3.0f;
        float grip = c.friction * (front ? behavior.frontGrip : behavior.rearGrip);
        if (!front) grip *= 1.0f - HandbrakeGripLoss * handbrake;
        info.m_frictionSlip = grip;
        info.m_rollInfluence = behavior.rollInfluence;
        info.m_steering = c.steerAngle * Mathf::Deg2Rad;
        // The tyre passes on no more than its grip of the load on it: no wheelspin, no locked wheels.
        const float traction = grip * std::max(static_cast<float>(info.m_wheelsSuspensionForce), 0.0f);
        // The wheel either pulls or brakes: Bullet's brake holds the wheel against rolling.
        const float brakeForce = std::min(c.brakeTorque / radius, traction);
        const float driveForce = Mathf::Clamp(c.motorTorque / radius * inertiaShare, -traction, traction);
        if (std::fabs(driveForce) > brakeForce) {
            info.m_engineForce = driveForce - std::copysign(brakeForce, driveForce);
            info.m_brake = 0;
        } else {
            info.m_engineForce = 0;
            info.m_brake = (brakeForce - std::fabs(driveForce)) * dt;
        }
    }
    // Air drag.
    const Vector3 velocity = rb.velocity();
    rb.AddForce(velocity * (-AirDrag * velocity.magnitude()));
    Stabilize(rb, behavior, velocity);
}

void VehicleController::Stabilize(Rigidbody& rb, const VehicleBehavior& behavior, Vector3 velocity) {
    // Stability control: on the ground, the car turns no faster than its tyres can carry it round
    // (yaw rate μ g / v), so that it slides wide rather than spins. Looser with a looser preset.
    int grounded = 0;
    for (WheelCollider* c : vehicle_->colliders) grounded += c->isGrounded();
    // With fewer than three wheels down the car is jumping or tipping, and its turning is left
    // alone. A stability of 0 switches the control off, and must leave here because it is a
    // divisor below.
    if (grounded < 3 || behavior.stability <= 0) return;
    const Vector3 up = transform().up();
    const float speed = velocity.magnitude();
    // Slow, tight turns are left free, and the division by speed stays well away from zero.
    if (speed < 3) return;
    const float grip = vehicle_->frontGrip * std::min(behavior.frontGrip, behavior.rearGrip);
    // With a grip and stability of 1, 20 m/s allows 9.81 / 20 = 0.49 rad/s. A stability of 0.5
    // doubles the limit and takes away just half of what exceeds it.
    const float limit = grip * Physics::gravity.magnitude() / speed / behavior.stability;
    const Vector3 spin = rb.angularVelocity();
    const float yaw = Vector3::Dot(spin, up);
    if (std::fabs(yaw) <= limit) return;
    const float excess = yaw - std::copysign(limit, yaw);
    // Changes the turn about the car's own up axis and leaves pitch and roll as they are. At a
    // stability of 1, a yaw of 0.8 against a limit of 0.49 loses 0.31.
    rb.SetAngularVelocity(spin - up * (excess * behavior.stability));
}

void VehicleController::Update() {
    const float dt = Time::deltaTime();
    if (engineStarting_) {
        startTimer_ -= dt;
        if (startTimer_ <= 0) StartEngine(true);
    }
    if (!engineRunning_ && !engineStarting_) engineRPM_ = 0;
    // Reads the wheels again so that a frame sees the latest step. It passes the fixed step, not
    // the frame's time, because the rotation change it divides belongs to a physics step.
    ReadWheels(Time::fixedDeltaTime());
    UpdateLights(dt);
}

bool VehicleController::indicatorsLit() const {
    return indicatorsOn != IndicatorsOn::Off && blinkTimer_ < BlinkPeriod / 2;
}

void VehicleController::UpdateLights(float dt) {
    blinkTimer_ = indicatorsOn == IndicatorsOn::Off ? 0.0f : std::fmod(blinkTimer_ + dt, BlinkPeriod);
    const bool blinkOn = indicatorsLit();
    for (VehicleLight* light : AllLights()) {
        bool on = false;
        switch (light->lightType) {
        case VehicleLight::LightType::HeadLight:
        case VehicleLight::LightType::ParkLight:
            on = lowBeamHeadLightsOn;
            break;
        case VehicleLight::LightType::HighBeamHeadLight:
            on = highBeamHeadLightsOn;
            break;
        case VehicleLight::LightType::BrakeLight:
            on = braking_;
            break;
        case VehicleLight::LightType::ReverseLight:
            on = gear_ < 0;
            break;
        case VehicleLight::LightType::Indicator: {
            const bool left = light->indicatorSide == VehicleLight::IndicatorSide::Left;
            const bool side = indicatorsOn == IndicatorsOn::All ||
                              (left && indicatorsOn == IndicatorsOn::Left) ||
                              (!left && indicatorsOn == IndicatorsOn::Right);
            on = blinkOn && side;
            break;
        }
        case VehicleLight::LightType::External:
            continue;
        }
        if (light->isOn() != on) light->SetOn(on);
    }
}

// Takes the car's action out of the physics world, so a disabled car is no longer sprung or
// driven. The next FixedUpdate that runs builds it again.
void VehicleController::OnDisable() {
    DropVehicle();
}

} // namespace rw

/*
 * Drives the active player vehicle by writing its inputs in each fixed step. A step fetches the
 * points for the style, steers and holds speed towards the current one, and calls Arrive once it
 * is reached or passed. Arrive either moves on to the next point or changes the phase, and later
 * steps then work through that phase before moving on. The position is an index into a list found
 * again each step, so adding or removing points before it shifts the target.
 */
#include "Platform/Driving/ScriptedDriver.h"

#include "Platform/Driving/DrivingRoute.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"
#include "Platform/UI/Button.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"

#include <algorithm>
#include <cmath>

namespace rw {

static const auto scriptedDriverRegistration = Reflect<ScriptedDriver>("ScriptedDriver")
                                                   .Field("route", &ScriptedDriver::route)
                                                   .Field("style", &ScriptedDriver::style)
                                                   .Field("recklessSpeed", &ScriptedDriver::recklessSpeed)
                                                   .Field("recklessFactor", &ScriptedDriver::recklessFactor);

namespace {
constexpr float StandstillKmh = 0.3f;

// Height is left out, so a point above or below the car can still be reached.
float FlatDistance(Vector3 a, Vector3 b) {
    return Vector3{a.x - b.x, 0, a.z - b.z}.magnitude();
}
} // namespace

void ScriptedDriver::Steer(VehicleController& car, Vector3 target) const {
    // In the car's own frame the angle is 0 straight ahead and grows towards positive x. A target
    // at x 5, z 5 is at 45 degrees; with a steerAngle of 30 that gives 1.5, clamped to full lock.
    // The floor of 1 keeps the division from a zero steerAngle.
    const Vector3 local = car.transform().rotation().inverse() * (target - car.transform().position());
    const float angle = std::atan2(local.x, local.z) * Mathf::Rad2Deg;
    car.steerInput = Mathf::Clamp(angle / std::max(car.steerAngle, 1.0f), -1.0f, 1.0f);
}

void ScriptedDriver::HoldSpeed(VehicleController& car, float kmh) {
    car.handbrakeInput = 0;
    const float error = kmh - car.speed();
    if (error > 0) {
        // For a target of 30, a speed of 26 gives throttle 0.5, and 29.5 still gives the floor of
        // 0.15. At 40 the brake is 0.5, while up to 3 too fast the car coasts, which keeps it from
        // switching between throttle and brake.
        car.throttleInput = Mathf::Clamp(error / 8.0f, 0.15f, 1.0f);
        car.brakeInput = 0;
    } else if (error < -3) {
        car.throttleInput = 0;
        car.brakeInput = Mathf::Clamp(-error / 20.0f, 0.0f, 1.0f);
    } else {
        car.throttleInput = 0;
        car.brakeInput = 0;
    }
}

void ScriptedDriver::Brake(VehicleController& car) {
    car.throttleInput = 0;
    car.brakeInput = 1;
    car.steerInput = 0;
}

void ScriptedDriver::Arrive(VehicleController& car, const RoutePoint& point) {
    if (style == DrivingStyle::Reckless) {
        ++next_;
        return;
    }
    switch (point.action) {
    case RouteAction::IndicatorLeft:
        car.indicatorsOn = IndicatorsOn::Left;
        break;
    case RouteAction::IndicatorRight:
        car.indicatorsOn = IndicatorsOn::Right;
        break;
    case RouteAction::IndicatorOff:
        car.indicatorsOn = IndicatorsOn::Off;
        break;
    case RouteAction::Press:
        if (point.button)
            if (auto* button = point.button->GetComponent<Button>()) button->Press();
        break;
    case RouteAction::Stop:
        // Returns without raising next_, because the coming steps still read this point's seconds;
        // the holding phase raises it when the time is up.
        phase_ = Phase::Stopping;
        return;
    case RouteAction::Wait:
        phase_ = Phase::Holding;
        holdSeconds_ = point.seconds;
        return;
    case RouteAction::None:
        break;
    }
    ++next_;
}

void ScriptedDriver::FixedUpdate() {
    VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    if (!car || !route || !car->canControl) return;
    // Must come before the flag is set: the flag marks that the driver already has the car, so the
    // start of the first leg is recorded just once while it stays set.
    if (!car->externalController) legStart_ = car->transform().position();
    car->externalController = true;
    route->Points(style, points_);
    const std::vector<RoutePoint*>& points = points_;
    // A route with no points for the style finishes on the first step. Once set, finished_ stays
    // set and the car is braked on every further step.
    if (finished_ || next_ >= points.size()) {
        finished_ = true;
        Brake(*car);
        return;
    }
    const RoutePoint& point = *points[next_];
    switch (phase_) {
    case Phase::Stopping:
        Brake(*car);
        // The point's time starts to count at standstill, so the braking itself is not taken off
        // it.
        if (car->speed() < StandstillKmh) {
            phase_ = Phase::Holding;
            holdSeconds_ = point.seconds;
        }
        return;
    case Phase::Holding:
        Brake(*car);
        holdSeconds_ -= Time::fixedDeltaTime();
        if (holdSeconds_ <= 0) {
            phase_ = Phase::Driving;
            ++next_;
        }
        return;
    case Phase::Driving:
        break;
    }

    const Vector3 target = point.transform().position();
    const Vector3 position = car->transform().position();
    Steer(*car, target);
    HoldSpeed(*car, style == DrivingStyle::Reckless
                        ? std::min(recklessSpeed, point.targetSpeed * recklessFactor)
                        : point.targetSpeed);
    // Reached inside its circle, or passed: beyond the line through the point across the leg to it.
    const Vector3 from = next_ > 0 ? points[next_ - 1]->transform().position() : legStart_;
    const Vector3 leg{target.x - from.x, 0, target.z - from.z};
    const Vector3 done{position.x - from.x, 0, position.z - from.z};
    // With a leg of 50 along z and the car at x 6, z 51, the product is 2550 against 2500: passed,
    // though the car is about 6 metres away. A leg of no length would count as passed at once, so
    // there the radius alone decides.
    const bool passed = leg.sqrMagnitude() > 1e-6f && Vector3::Dot(done, leg) >= leg.sqrMagnitude();
    if (FlatDistance(position, target) < point.radius || passed) Arrive(*car, point);
}

} // namespace rw

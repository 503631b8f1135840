/*
 * Ends the level from the trigger callback that repeats while an object stays inside, once the car
 * passes the tag, control, speed, floor-plan and put-back tests.
 */
#include "Scripts/Flow/StopZone.h"

#include "Platform/GameObject.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Reflection.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Flow/SpawnLevel.h"

#include <cmath>

namespace rw {

static const auto stopZoneRegistration =
    Reflect<StopZone>("StopZone").Field("stopSpeed", &StopZone::stopSpeed);

bool StopZone::Holds(const GameObject& car) const {
    const auto* box = gameObject().GetComponent<BoxCollider>();
    if (!box) return false;
    // Local space lets the test follow a turned zone: a box 4 wide accepts a centre up to 2 to
    // either side. Height is ignored.
    const Vector3 local = transform().InverseTransformPoint(car.transform().position()) - box->center;
    return std::fabs(local.x) <= box->size.x / 2 && std::fabs(local.z) <= box->size.z / 2;
}

void StopZone::OnTriggerStay(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    const auto* car = other.GetComponent<VehicleController>();
    // The negated comparison also refuses a speed that is NaN.
    if (!car || !car->canControl || !(car->speed() < stopSpeed) || !Holds(other)) return;
    if (SpawnLevel::instance && SpawnLevel::instance->repositioningCar) return;
    if (LevelFinish::instance) LevelFinish::instance->EndLevel();
}

} // namespace rw

#include "Scripts/Rules/AiCarDetector.h"

#include "Platform/Audio/AudioSource.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/WaypointFollower.h"
#include "Platform/Reflection.h"
#include "Scripts/Garage/RotateWheelsSpeed.h"

namespace rw {

static const auto aiCarDetectorRegistration =
    Reflect<AiCarDetector>("AiCarDetector")
        .Field("wheelsObj", &AiCarDetector::wheelsObj)
        .Field("initialWheelsSpeed", &AiCarDetector::initialWheelsSpeed)
        .Field("initialMovementSpeed", &AiCarDetector::initialMovementSpeed);

namespace {
bool StopsTheCar(const GameObject& other) {
    return other.CompareTag("PlayerCar") || other.CompareTag("Car") || other.CompareTag("Rocks") ||
           other.CompareTag("Deer") || other.CompareTag("Pedestrian");
}

RotateWheelsSpeed* SpinnerOf(const GameObject* wheel) {
    return wheel ? wheel->GetComponent<RotateWheelsSpeed>() : nullptr;
}
} // namespace

WaypointFollower* AiCarDetector::Follower() const {
    const Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<WaypointFollower>() : nullptr;
}

void AiCarDetector::Awake() {
    horn_ = &AudioSource::AddTo(gameObject(), "car/horn", {});
}

void AiCarDetector::Start() {
    WaypointFollower* follower = Follower();
    if (!follower) return;
    // Has to be read before a trigger sets the follower to 0, as leaving the trigger restores this
    // value.
    initialMovementSpeed = follower->movementSpeed;
    RotateWheelsSpeed* first = wheelsObj.empty() ? nullptr : SpinnerOf(wheelsObj.front());
    if (!first) return;
    initialWheelsSpeed = first->speed;
}

void AiCarDetector::OnTriggerEnter(GameObject& other) {
    if (!StopsTheCar(other)) return;
    SetSpeeds(0, 0);
    if (other.CompareTag("PlayerCar") && horn_) horn_->Play();
}

void AiCarDetector::OnTriggerExit(GameObject& other) {
    // Wheel spin comes first, then movement: with 300 and 8 recorded, entering sets 0 and 0,
    // leaving 300 and 8.
    if (StopsTheCar(other)) SetSpeeds(initialWheelsSpeed, initialMovementSpeed);
}

void AiCarDetector::SetSpeeds(float wheelSpeed, float movementSpeed) {
    for (GameObject* wheel : wheelsObj) {
        RotateWheelsSpeed* spinner = SpinnerOf(wheel);
        if (!spinner) return;
        spinner->speed = wheelSpeed;
    }
    // Set along with the spin so that the wheels don't turn on a standing car.
    if (WaypointFollower* follower = Follower()) follower->movementSpeed = movementSpeed;
}

} // namespace rw

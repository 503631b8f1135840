#include "Scripts/Rules/CheckSlowDown.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto registration = Reflect<CheckSlowDown>("CheckSlowDown")
                                     .Field("currSpeed", &CheckSlowDown::currSpeed)
                                     .Field("FailedSlowDown", &CheckSlowDown::FailedSlowDown);

namespace {
// km/h; slow enough is below it.
constexpr float SlowBelow = 30.0f;
} // namespace

// The physics reports a stay only from the step after the entry, so the entry step tests too.
void CheckSlowDown::OnTriggerEnter(GameObject& other) {
    Check(other);
}

void CheckSlowDown::OnTriggerStay(GameObject& other) {
    Check(other);
}

float CheckSlowDown::CarSpeed(const VehicleController& car) const {
    return car.speed();
}

void CheckSlowDown::Check(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    if (!car) return;
    currSpeed = CarSpeed(*car);
    if (!(currSpeed < SlowBelow)) return;
    if (!FailedSlowDown) return;
    FailedSlowDown->SetActive(false);
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    hub->SlowDownPassPopupShow();
}

} // namespace rw

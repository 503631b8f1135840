#include "Scripts/Rules/CheckStop.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto registration = Reflect<CheckStop>("CheckStop")
                                     .Field("currSpeed", &CheckStop::currSpeed)
                                     .Field("FailedStop", &CheckStop::FailedStop);

namespace {
// km/h; a full stop is below it.
constexpr float StoppedBelow = 0.5f;
} // namespace

// The physics reports a stay only from the step after the entry, so the entry step tests too.
void CheckStop::OnTriggerEnter(GameObject& other) {
    Check(other);
}

void CheckStop::OnTriggerStay(GameObject& other) {
    Check(other);
}

float CheckStop::CarSpeed(const VehicleController& car) const {
    return car.speed();
}

void CheckStop::Check(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    if (!car) return;
    currSpeed = CarSpeed(*car);
    if (!(currSpeed < StoppedBelow)) return;
    if (!FailedStop) return;
    FailedStop->SetActive(false);
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    hub->StopPassPopupShow();
}

} // namespace rw

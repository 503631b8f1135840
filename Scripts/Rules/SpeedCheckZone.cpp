/*
 * Tests the player car's speed against the limit of the derived zone and, on a pass, disarms the
 * failure zone before asking for the popup.
 */
#include "Scripts/Rules/SpeedCheckZone.h"

#include "Platform/GameObject.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

float SpeedCheckZone::CarSpeed(const VehicleController& car) const {
    return car.speed();
}

void SpeedCheckZone::Check(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    if (!car) return;
    currSpeed = CarSpeed(*car);
    // At a limit of 5, 4.9 passes and 5.0 does not; the negated form also turns away a NaN speed.
    if (!(currSpeed < Limit())) return;
    GameObject* failureZone = FailureZone();
    if (!failureZone) return;
    failureZone->SetActive(false);
    if (Warnings* hub = Warnings::instance) ShowPass(*hub);
}

} // namespace rw

/*
 * Both trigger callbacks feed one check, which compares the active vehicle's indicator state with
 * the asked-for side and, on a match, disables the paired failure zone before it turns to the hub
 * for the popup.
 */
#include "Scripts/Rules/CheckSignal.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto checkSignalRegistration = Reflect<CheckSignal>("CheckSignal")
                                                .Field("indicatorsOn", &CheckSignal::indicatorsOn)
                                                .Field("FailedSignal", &CheckSignal::FailedSignal)
                                                .Field("signalLeft", &CheckSignal::signalLeft);

// The physics reports a stay only from the step after the entry, so the entry step tests too.
void CheckSignal::OnTriggerEnter(GameObject& other) {
    Check(other);
}

void CheckSignal::OnTriggerStay(GameObject& other) {
    Check(other);
}

void CheckSignal::Check(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    if (!car) return;
    // Recorded before the side is compared, so the field also shows the wrong side and the
    // hazards.
    indicatorsOn = static_cast<int>(car->indicatorsOn);
    const IndicatorsOn asked = signalLeft ? IndicatorsOn::Left : IndicatorsOn::Right;
    // With signalLeft set, left (2) goes on, while right (1) and the hazards (3) return here and
    // leave the failure zone armed.
    if (car->indicatorsOn != asked) return;
    if (!FailedSignal) return;
    // Comes before the hub lookup, so the failure zone goes off even when there is no hub to show
    // the popup.
    FailedSignal->SetActive(false);
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    if (signalLeft) {
        hub->SignalLeftPassPopupShow();
    } else {
        hub->SignalRightPassPopupShow();
    }
}

} // namespace rw

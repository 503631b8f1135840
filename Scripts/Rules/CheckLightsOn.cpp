/*
 * Judges the lights by the MobileControls flag that a dashboard press sets, not by the car's
 * lamps, so switching them off again before the zone still passes.
 */
#include "Scripts/Rules/CheckLightsOn.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/MobileControls.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto checkLightsOnRegistration =
    Reflect<CheckLightsOn>("CheckLightsOn").Field("FailedLightsOn", &CheckLightsOn::FailedLightsOn);

void CheckLightsOn::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    const MobileControls* controls = MobileControls::instance;
    if (!controls || controls->LightsOn) return;
    // With no popup assigned the zone is inert: the failure is not counted either.
    if (!FailedLightsOn) return;
    FailedLightsOn->SetActive(true);
    if (Warnings* hub = Warnings::instance) hub->warningsNbr += 1;
}

} // namespace rw

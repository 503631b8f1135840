/*
 * Records the failure on the hub before switching off the checkup; without a hub the checkup stays
 * active.
 */
#include "Scripts/Rules/PolicePassedDetector.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto policePassedDetectorRegistration =
    Reflect<PolicePassedDetector>("PolicePassedDetector")
        .Field("policeCheckupParent", &PolicePassedDetector::policeCheckupParent);

void PolicePassedDetector::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    hub->warningsNbr += 1;
    hub->PoliceCheckupFailedShow();
    // This zone goes off together with the parent, which keeps a second entry from counting again.
    if (policeCheckupParent) policeCheckupParent->SetActive(false);
}

} // namespace rw

/*
 * Asks the hub for the pass popup and disables only itself, leaving the failure count and the
 * shared crosswalk flag as they were.
 */
#include "Scripts/Rules/CrosswalkPassedDetector.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto crosswalkPassedDetectorRegistration =
    Reflect<CrosswalkPassedDetector>("CrosswalkPassedDetector");

void CrosswalkPassedDetector::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    hub->CrosswalkPassPopupShow();
    gameObject().SetActive(false);
}

} // namespace rw

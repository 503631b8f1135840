/*
 * Records the failure on the hub first and then retires both zones, so that one site gives one
 * verdict.
 */
#include "Scripts/Rules/ConstructionFailDetector.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto constructionFailDetectorRegistration =
    Reflect<ConstructionFailDetector>("ConstructionFailDetector")
        .Field("ConstructionPassDetector", &ConstructionFailDetector::ConstructionPassDetector);

void ConstructionFailDetector::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    hub->warningsNbr += 1;
    hub->ConstructionFailedPopupShow();
    // The zones retire as a pair: with no partner assigned this one stays active too, and a
    // further entry counts again.
    if (!ConstructionPassDetector) return;
    ConstructionPassDetector->SetActive(false);
    gameObject().SetActive(false);
}

} // namespace rw

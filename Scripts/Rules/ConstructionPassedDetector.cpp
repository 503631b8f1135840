/*
 * Mirror of the failure zone: it asks the hub for the pass popup, leaves the failure count alone,
 * then retires its partner and itself.
 */
#include "Scripts/Rules/ConstructionPassedDetector.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto constructionPassedDetectorRegistration =
    Reflect<ConstructionPassedDetector>("ConstructionPassedDetector")
        .Field("ConstructionFailDetectObj", &ConstructionPassedDetector::ConstructionFailDetectObj);

void ConstructionPassedDetector::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    Warnings* hub = Warnings::instance;
    // Without a hub nothing is decided, and both zones stay active for a later entry.
    if (!hub) return;
    hub->ConstructionPassPopupShow();
    if (!ConstructionFailDetectObj) return;
    ConstructionFailDetectObj->SetActive(false);
    gameObject().SetActive(false);
}

} // namespace rw

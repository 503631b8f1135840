/*
 * The hub's CrosswalkTriggered flag is shared between crosswalks and gates only the count; the
 * popup and the switching of the zones run outside it.
 */
#include "Scripts/Rules/CrosswalkFailedDetector.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto crosswalkFailedDetectorRegistration =
    Reflect<CrosswalkFailedDetector>("CrosswalkFailedDetector")
        .Field("CrosswalkPassDetector", &CrosswalkFailedDetector::CrosswalkPassDetector);

void CrosswalkFailedDetector::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    // With two crosswalks failed in turn, the first sets the flag and adds 1; the second finds it
    // set and adds nothing.
    if (!hub->CrosswalkTriggered) {
        hub->CrosswalkTriggered = true;
        hub->warningsNbr += 1;
    }
    hub->CrosswalkFailedPopupShow();
    if (!CrosswalkPassDetector) return;
    CrosswalkPassDetector->SetActive(false);
    gameObject().SetActive(false);
}

} // namespace rw

/*
 * Ends a stop-sign rule as failed when the player's car enters; an empty StopChecker makes the
 * zone do nothing.
 */
#include "Scripts/Rules/StopSignFail.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto stopSignFailRegistration =
    Reflect<StopSignFail>("StopSignFail").Field("StopChecker", &StopSignFail::StopChecker);

void StopSignFail::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    if (!StopChecker) return;
    // Comes before the hub lookup, so a missing hub skips the count and popup but not this.
    StopChecker->SetActive(false);
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    hub->warningsNbr += 1;
    hub->StopFailedPopupShow();
    gameObject().SetActive(false);
}

} // namespace rw

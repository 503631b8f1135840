/*
 * Ends a slow-down rule as failed when the player's car enters; an empty SlowDownChecker makes the
 * zone do nothing.
 */
#include "Scripts/Rules/SlowDownFailed.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto slowDownFailedRegistration =
    Reflect<SlowDownFailed>("SlowDownFailed").Field("SlowDownChecker", &SlowDownFailed::SlowDownChecker);

void SlowDownFailed::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    if (!SlowDownChecker) return;
    // Done before the hub lookup, so the check zone goes off even when there is no hub to count
    // the failure.
    SlowDownChecker->SetActive(false);
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    hub->warningsNbr += 1;
    hub->SlowDownFailedPopupShow();
    gameObject().SetActive(false);
}

} // namespace rw

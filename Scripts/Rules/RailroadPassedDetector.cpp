/*
 * Reports a crossing passed by the player's car to the shared Warnings hub, then switches its own
 * object off; without a hub the zone stays active.
 */
#include "Scripts/Rules/RailroadPassedDetector.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto railroadPassedDetectorRegistration =
    Reflect<RailroadPassedDetector>("RailroadPassedDetector");

void RailroadPassedDetector::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    hub->RailroadCheckupPassPopupShow();
    gameObject().SetActive(false);
}

} // namespace rw

/*
 * Turns the player car's entry into one counted failure, leaving the popup to the shared Warnings
 * hub; without a hub nothing is counted and both the detector and this zone stay active.
 */
#include "Scripts/Rules/RailroadFailDetector.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto railroadFailDetectorRegistration =
    Reflect<RailroadFailDetector>("RailroadFailDetector")
        .Field("RailRoadDetector", &RailroadFailDetector::RailRoadDetector);

void RailroadFailDetector::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    hub->warningsNbr += 1;
    hub->RailroadCheckupFailedShow();
    if (RailRoadDetector) RailRoadDetector->SetActive(false);
    gameObject().SetActive(false);
}

} // namespace rw

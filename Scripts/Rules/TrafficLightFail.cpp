/*
 * Ends a red light as failed when the player's car enters; an empty trafficPass makes the zone do
 * nothing.
 */
#include "Scripts/Rules/TrafficLightFail.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto trafficLightFailRegistration =
    Reflect<TrafficLightFail>("TrafficLightFail").Field("trafficPass", &TrafficLightFail::trafficPass);

void TrafficLightFail::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    if (!trafficPass) return;
    // Switched off ahead of the hub lookup, so the pass popup can't follow a failure even without
    // a hub.
    trafficPass->SetActive(false);
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    hub->warningsNbr += 1;
    hub->TrafficFailedPopupShow();
    gameObject().SetActive(false);
}

} // namespace rw

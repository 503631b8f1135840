/*
 * Reports a light passed by the player's car to the shared Warnings hub, then switches its own
 * object off; without a hub it stays active.
 */
#include "Scripts/Rules/TrafficLightPass.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto trafficLightPassRegistration = Reflect<TrafficLightPass>("TrafficLightPass");

void TrafficLightPass::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    hub->TrafficPassPopupShow();
    gameObject().SetActive(false);
}

} // namespace rw

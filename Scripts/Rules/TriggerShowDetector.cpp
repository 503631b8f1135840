/*
 * Activates the listed objects in order when the player's car enters, stopping at the first empty
 * entry; the zone stays active, so a later entry activates them again.
 */
#include "Scripts/Rules/TriggerShowDetector.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto triggerShowDetectorRegistration =
    Reflect<TriggerShowDetector>("TriggerShowDetector")
        .Field("ObjectsToShow", &TriggerShowDetector::ObjectsToShow);

void TriggerShowDetector::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    for (GameObject* object : ObjectsToShow) {
        if (!object) return;
        object->SetActive(true);
    }
}

} // namespace rw

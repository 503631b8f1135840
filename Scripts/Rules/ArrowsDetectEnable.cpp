/*
 * Switches ArrowsParent on when an object tagged "PlayerCar" enters the trigger; nothing in this
 * class switches it off again.
 */
#include "Scripts/Rules/ArrowsDetectEnable.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto arrowsDetectEnableRegistration =
    Reflect<ArrowsDetectEnable>("ArrowsDetectEnable")
        .Field("ArrowsParent", &ArrowsDetectEnable::ArrowsParent);

void ArrowsDetectEnable::OnTriggerEnter(GameObject& other) {
    if (other.CompareTag("PlayerCar") && ArrowsParent) ArrowsParent->SetActive(true);
}

} // namespace rw

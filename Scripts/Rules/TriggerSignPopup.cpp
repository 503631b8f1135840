/*
 * Keeps a road-sign popup hidden from the start until the player's car enters, and stays active
 * for further entries.
 */
#include "Scripts/Rules/TriggerSignPopup.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto triggerSignPopupRegistration =
    Reflect<TriggerSignPopup>("TriggerSignPopup")
        .Field("SignPopupParent", &TriggerSignPopup::SignPopupParent)
        .Field("SignPopup", &TriggerSignPopup::SignPopup);

void TriggerSignPopup::Start() {
    if (SignPopupParent) SignPopupParent->SetActive(false);
}

void TriggerSignPopup::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    if (!SignPopupParent) return;
    SignPopupParent->SetActive(true);
    // Optional: without it the container is still shown. An empty container, by contrast, ends the
    // entry earlier.
    if (SignPopup) SignPopup->SetActive(true);
}

} // namespace rw

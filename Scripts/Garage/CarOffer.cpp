/*
 * Records car ownership and the current selection in the prefs and switches the offer windows to
 * match.
 */
#include "Scripts/Garage/CarOffer.h"

#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/Random.h"

#include <string>

namespace rw {

void GrantCar(int number, GameObject* window, GameObject* unlockedPopup) {
    PrefsStore::SetInt("carUnlocked" + std::to_string(number), 1);
    PrefsStore::SetInt("currentSelectedCar", number);
    SetShown(window, false);
    SetShown(unlockedPopup, true);
}

void ShowOneOf(const std::vector<GameObject*>& windows) {
    // With no windows there is no valid index to draw.
    if (windows.empty()) return;
    SetShown(windows[static_cast<std::size_t>(Random::Range(0, static_cast<int>(windows.size())))], true);
}

bool OwnsCar(int number) {
    // The key's presence decides, not its value.
    return PrefsStore::HasKey("carUnlocked" + std::to_string(number));
}

} // namespace rw

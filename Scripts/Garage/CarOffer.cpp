#include "Scripts/Garage/CarOffer.h"

#include "Platform/GameObject.h"
#include "Platform/Random.h"
#include "Scripts/Flow/SavedState.h"

#include <string>

namespace rw {

void GrantCar(int number, GameObject* window, GameObject* unlockedPopup) {
    SavedState::carUnlocked(number).Set(1);
    SavedState::currentSelectedCar.Set(number);
    SetShown(window, false);
    SetShown(unlockedPopup, true);
}

void ShowOneOf(const std::vector<Ref<GameObject>>& windows) {
    if (windows.empty()) return;
    SetShown(windows[static_cast<std::size_t>(Random::Range(0, static_cast<int>(windows.size())))], true);
}

bool OwnsCar(int number) {
    return SavedState::carUnlocked(number).Has();
}

} // namespace rw

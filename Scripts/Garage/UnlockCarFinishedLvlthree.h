#pragma once

#include "Platform/Component.h"

#include <string>
#include <vector>

namespace rw {

class GameObject;

// The first-car offer: when it starts, shows the Focus window while the Focus is not owned, and the
// window of one of Supra and M4, chosen at random, while either is not owned. Every choice also marks
// the offer as taken ("firstCarUnlocked") and shows the granted car: at once in the menu, else by
// going to the menu through the loading screen. The windows may be missing.
class UnlockCarFinishedLvlthree : public Component {
public:
    Ref<GameObject> MiataWindow;
    Ref<GameObject> FocusWindow;
    Ref<GameObject> CivicRWindow;
    Ref<GameObject> SupraWindow;
    Ref<GameObject> BmwM4Window;
    Ref<GameObject> CarUnlockedPopup;
    // The active scene, taken when a choice is made.
    std::string scene;
    // The reward windows of the cars not owned when the offer started.
    std::vector<Ref<GameObject>> CarWindowsToUnlock;

    void Start() override;

    // Free choices.
    void earnMiata();
    void earnFocus();
    // Reward buttons.
    void UnlockRewardedCivicR() { earnRewardedCivicR(); }
    void UnlockRewardedSupra() { earnRewardedSupra(); }
    void UnlockRewardedM4() { earnRewardedM4(); }
    void earnRewardedCivicR();
    void earnRewardedSupra();
    void earnRewardedM4();
    // Shows the newly selected car.
    void RefreshCar();

private:
    // Grants the car; a reported choice is sent as the analytics event "Car" + its number.
    void Choose(int number, GameObject* window, bool reported);
};

} // namespace rw

#pragma once

#include "Platform/Component.h"

#include <vector>

namespace rw {

class GameObject;

// The free-car offer: when it starts, shows the window of one of Focus, Civic R, Supra and M4 (the
// catalogue cars of Scripts/Garage/OfferedCars.h), chosen at random among those the player does not own
// yet; nothing when all four are owned. A window's reward button grants its car.
class UnlockCarFinishLvl : public Component {
public:
    Ref<GameObject> FocusWindow;
    Ref<GameObject> CivicRWindow;
    Ref<GameObject> SupraWindow;
    Ref<GameObject> BmwM4Window;
    Ref<GameObject> CarUnlockedPopup;
    // The windows of the cars not owned when the offer started.
    std::vector<Ref<GameObject>> CarWindowsToUnlock;

    void Start() override;

    void UnlockRewardedFocus() { earnRewardedFocus(); }
    void UnlockRewardedCivicR() { earnRewardedCivicR(); }
    void UnlockRewardedSupra() { earnRewardedSupra(); }
    void UnlockRewardedM4() { earnRewardedM4(); }
    void earnRewardedFocus();
    void earnRewardedCivicR();
    void earnRewardedSupra();
    void earnRewardedM4();
};

} // namespace rw

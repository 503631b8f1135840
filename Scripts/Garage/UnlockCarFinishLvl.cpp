/*
 * Picks one window among the cars the player still lacks and grants a car when its reward is
 * earned. Start fills CarWindowsToUnlock and hands it to ShowOneOf; each earn method then passes
 * its car number, its window and the shared popup to GrantCar.
 */
#include "Scripts/Garage/UnlockCarFinishLvl.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Garage/CarOffer.h"

#include <utility>

namespace rw {

static const auto unlockCarFinishLvlRegistration =
    Reflect<UnlockCarFinishLvl>("UnlockCarFinishLvl")
        .Field("FocusWindow", &UnlockCarFinishLvl::FocusWindow)
        .Field("CivicRWindow", &UnlockCarFinishLvl::CivicRWindow)
        .Field("SupraWindow", &UnlockCarFinishLvl::SupraWindow)
        .Field("BmwM4Window", &UnlockCarFinishLvl::BmwM4Window)
        .Field("CarUnlockedPopup", &UnlockCarFinishLvl::CarUnlockedPopup)
        .Field("CarWindowsToUnlock", &UnlockCarFinishLvl::CarWindowsToUnlock)
        .Operation("UnlockRewardedFocus", &UnlockCarFinishLvl::UnlockRewardedFocus)
        .Operation("UnlockRewardedCivicR", &UnlockCarFinishLvl::UnlockRewardedCivicR)
        .Operation("UnlockRewardedSupra", &UnlockCarFinishLvl::UnlockRewardedSupra)
        .Operation("UnlockRewardedM4", &UnlockCarFinishLvl::UnlockRewardedM4)
        .Operation("earnRewardedFocus", &UnlockCarFinishLvl::earnRewardedFocus)
        .Operation("earnRewardedCivicR", &UnlockCarFinishLvl::earnRewardedCivicR)
        .Operation("earnRewardedSupra", &UnlockCarFinishLvl::earnRewardedSupra)
        .Operation("earnRewardedM4", &UnlockCarFinishLvl::earnRewardedM4);

void UnlockCarFinishLvl::Start() {
    // Each window is paired with the number its car is owned under. If cars 1 and 18 are owned,
    // only the windows of 2 and 3 are added and the choice is between those two.
    for (const auto& [number, window] : {std::pair{1, FocusWindow}, std::pair{2, CivicRWindow},
                                         std::pair{3, SupraWindow}, std::pair{18, BmwM4Window}})
        if (!OwnsCar(number)) CarWindowsToUnlock.push_back(window);
    ShowOneOf(CarWindowsToUnlock);
}

// The number and window here, as in the methods below, must match the pair in Start, so that the
// car granted is the one whose ownership is checked there.
void UnlockCarFinishLvl::earnRewardedFocus() {
    GrantCar(1, FocusWindow, CarUnlockedPopup);
}
void UnlockCarFinishLvl::earnRewardedCivicR() {
    GrantCar(2, CivicRWindow, CarUnlockedPopup);
}
void UnlockCarFinishLvl::earnRewardedSupra() {
    GrantCar(3, SupraWindow, CarUnlockedPopup);
}
void UnlockCarFinishLvl::earnRewardedM4() {
    GrantCar(18, BmwM4Window, CarUnlockedPopup);
}

} // namespace rw

#include "Scripts/Garage/UnlockCarFinishLvl.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Garage/CarOffer.h"
#include "Scripts/Garage/CatalogueNumbers.h"
#include "Scripts/Garage/OfferedCars.h"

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
    for (const auto& [number, window] :
         {std::pair{CarNumber(offered::Focus), FocusWindow},
          std::pair{CarNumber(offered::CivicR), CivicRWindow},
          std::pair{CarNumber(offered::Supra), SupraWindow}, std::pair{CarNumber(offered::M4), BmwM4Window}})
        if (!OwnsCar(number)) CarWindowsToUnlock.push_back(window);
    ShowOneOf(CarWindowsToUnlock);
}

void UnlockCarFinishLvl::earnRewardedFocus() {
    GrantCar(CarNumber(offered::Focus), FocusWindow, CarUnlockedPopup);
}
void UnlockCarFinishLvl::earnRewardedCivicR() {
    GrantCar(CarNumber(offered::CivicR), CivicRWindow, CarUnlockedPopup);
}
void UnlockCarFinishLvl::earnRewardedSupra() {
    GrantCar(CarNumber(offered::Supra), SupraWindow, CarUnlockedPopup);
}
void UnlockCarFinishLvl::earnRewardedM4() {
    GrantCar(CarNumber(offered::M4), BmwM4Window, CarUnlockedPopup);
}

} // namespace rw

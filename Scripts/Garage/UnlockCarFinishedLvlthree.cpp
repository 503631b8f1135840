#include "Scripts/Garage/UnlockCarFinishedLvlthree.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/SceneLoader.h"
#include "Platform/SceneManager.h"
#include "Scripts/Analytics/FireAnalytics.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/CarOffer.h"
#include "Scripts/Garage/CarSelection.h"
#include "Scripts/Garage/CatalogueNumbers.h"
#include "Scripts/Garage/OfferedCars.h"

#include <utility>

namespace rw {

static const auto unlockCarFinishedLvlthreeRegistration =
    Reflect<UnlockCarFinishedLvlthree>("UnlockCarFinishedLvlthree")
        .Field("MiataWindow", &UnlockCarFinishedLvlthree::MiataWindow)
        .Field("FocusWindow", &UnlockCarFinishedLvlthree::FocusWindow)
        .Field("CivicRWindow", &UnlockCarFinishedLvlthree::CivicRWindow)
        .Field("SupraWindow", &UnlockCarFinishedLvlthree::SupraWindow)
        .Field("BmwM4Window", &UnlockCarFinishedLvlthree::BmwM4Window)
        .Field("CarUnlockedPopup", &UnlockCarFinishedLvlthree::CarUnlockedPopup)
        .Field("scene", &UnlockCarFinishedLvlthree::scene)
        .Field("CarWindowsToUnlock", &UnlockCarFinishedLvlthree::CarWindowsToUnlock)
        .Operation("earnMiata", &UnlockCarFinishedLvlthree::earnMiata)
        .Operation("earnFocus", &UnlockCarFinishedLvlthree::earnFocus)
        .Operation("UnlockRewardedCivicR", &UnlockCarFinishedLvlthree::UnlockRewardedCivicR)
        .Operation("UnlockRewardedSupra", &UnlockCarFinishedLvlthree::UnlockRewardedSupra)
        .Operation("UnlockRewardedM4", &UnlockCarFinishedLvlthree::UnlockRewardedM4)
        .Operation("earnRewardedCivicR", &UnlockCarFinishedLvlthree::earnRewardedCivicR)
        .Operation("earnRewardedSupra", &UnlockCarFinishedLvlthree::earnRewardedSupra)
        .Operation("earnRewardedM4", &UnlockCarFinishedLvlthree::earnRewardedM4)
        .Operation("RefreshCar", &UnlockCarFinishedLvlthree::RefreshCar);

void UnlockCarFinishedLvlthree::Start() {
    if (!OwnsCar(CarNumber(offered::Focus))) SetShown(FocusWindow, true);
    for (const auto& [number, window] :
         {std::pair{CarNumber(offered::Supra), SupraWindow}, std::pair{CarNumber(offered::M4), BmwM4Window}})
        if (!OwnsCar(number) && window) CarWindowsToUnlock.push_back(window);
    ShowOneOf(CarWindowsToUnlock);
}

void UnlockCarFinishedLvlthree::Choose(int number, GameObject* window, bool reported) {
    GrantCar(number, window, CarUnlockedPopup);
    SavedState::firstCarUnlocked.Set(1);
    RefreshCar();
    if (reported && FireAnalytics::instance)
        FireAnalytics::instance->LogByName("Car" + std::to_string(number));
}

void UnlockCarFinishedLvlthree::earnMiata() {
    Choose(CarNumber(offered::Miata), MiataWindow, false);
}
void UnlockCarFinishedLvlthree::earnFocus() {
    Choose(CarNumber(offered::Focus), FocusWindow, true);
}
void UnlockCarFinishedLvlthree::earnRewardedCivicR() {
    Choose(CarNumber(offered::CivicR), CivicRWindow, true);
}
void UnlockCarFinishedLvlthree::earnRewardedSupra() {
    Choose(CarNumber(offered::Supra), SupraWindow, true);
}
void UnlockCarFinishedLvlthree::earnRewardedM4() {
    Choose(CarNumber(offered::M4), BmwM4Window, true);
}

void UnlockCarFinishedLvlthree::RefreshCar() {
    // Read again on every call, so the branch below depends on the scene active now and not on an
    // earlier value.
    scene = Engine::Current().scenes().activeScene();
    if (scene == "Menu") {
        // The menu is already open, so the car on show is switched in place without a reload.
        if (CarSelection::instance) CarSelection::instance->RevertToSelectedCar();
    } else {
        SceneLoader::Instance().LoadScene("Menu", "LoadScreen");
    }
}

} // namespace rw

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
    if (!OwnsCar(1)) SetShown(FocusWindow, true);
    for (const auto& [number, window] : {std::pair{3, SupraWindow}, std::pair{18, BmwM4Window}})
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
    Choose(0, MiataWindow, false);
}
void UnlockCarFinishedLvlthree::earnFocus() {
    Choose(1, FocusWindow, true);
}
void UnlockCarFinishedLvlthree::earnRewardedCivicR() {
    Choose(2, CivicRWindow, true);
}
void UnlockCarFinishedLvlthree::earnRewardedSupra() {
    Choose(3, SupraWindow, true);
}
void UnlockCarFinishedLvlthree::earnRewardedM4() {
    Choose(18, BmwM4Window, true);
}

void UnlockCarFinishedLvlthree::RefreshCar() {
    scene = Engine::Current().scenes().activeScene();
    if (scene == "Menu") {
        if (CarSelection::instance) CarSelection::instance->RevertToSelectedCar();
    } else {
        SceneLoader::Instance().LoadScene("Menu", "LoadScreen");
    }
}

} // namespace rw

#include "Scripts/Flow/FirstScene.h"

#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Platform/SceneLoader.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/GlobalFunctions.h"
#include "Scripts/Flow/SavedState.h"

namespace rw {

static const auto firstSceneRegistration = Reflect<FirstScene>("FirstScene")
                                               .Field("titleNotif", &FirstScene::titleNotif)
                                               .Field("contentNotif", &FirstScene::contentNotif)
                                               .Operation("StartFirst", &FirstScene::StartFirst)
                                               .Operation("triggerNotifiOS", &FirstScene::triggerNotifiOS);

void FirstScene::Start() {
    if (SavedState::FirstStart.Get() == 1) {
        SceneLoader::Instance().LoadScene("Menu", "LoadScreen");
        return;
    }
    StartFirst();
}

void FirstScene::StartFirst() {
    {
        const auto firstRun = PrefsStore::Batch(); // saved all together or not at all
        SavedState::TrafficEnabled.Set(1);
        SavedState::graphicsQuality.Set(2);
        SavedState::controllerType.Set(0);
        SavedState::MotionBlur.Set(1);
        SavedState::Antialising.Set(1);
        SavedState::comesFromMulti.Set(0);
        SavedState::FirstStart.Set(1);
        SavedState::ModeCurrentLevel(GameplayType::Lessons).Set(1);
        SavedState::ModeLevelFinished(GameplayType::Lessons).Set(0);
        SavedState::Coins.Set(500);
        SavedState::currentSelectedCar.Set(GlobalFunctions::FirstRunCar);
        SavedState::GameplayType.Set(GameplayType::Lessons);
        SavedState::isMultiplayer.Set(0);
    }
    SceneLoader::Instance().LoadScene("Level1", "LoadScreen");
}

} // namespace rw

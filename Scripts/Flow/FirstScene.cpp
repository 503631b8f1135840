/*
 * Chooses the opening scene from the stored "FirstStart" flag. With the flag at 1, Start goes
 * straight to the menu; with any other value, StartFirst writes the starting values, the flag
 * among them, and opens the first level.
 */
#include "Scripts/Flow/FirstScene.h"

#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Platform/SceneLoader.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/GlobalFunctions.h"

namespace rw {

static const auto firstSceneRegistration = Reflect<FirstScene>("FirstScene")
                                               .Field("titleNotif", &FirstScene::titleNotif)
                                               .Field("contentNotif", &FirstScene::contentNotif)
                                               .Operation("StartFirst", &FirstScene::StartFirst)
                                               .Operation("triggerNotifiOS", &FirstScene::triggerNotifiOS);

void FirstScene::Start() {
    if (PrefsStore::GetInt("FirstStart") == 1) {
        SceneLoader::Instance().LoadScene("Menu", "LoadScreen");
        return;
    }
    StartFirst();
}

// Also callable by name: a later call puts the lessons back to level 1 and the coins back to 500.
void FirstScene::StartFirst() {
    {
        // The inner block ends the batch before the scene load, so the new scene finds the values
        // in place.
        const auto firstRun = PrefsStore::Batch(); // saved all together or not at all
        PrefsStore::SetInt("TrafficEnabled", 1);
        PrefsStore::SetInt("graphicsQuality", 2);
        PrefsStore::SetInt("controllerType", 0);
        PrefsStore::SetInt("MotionBlur", 1);
        PrefsStore::SetInt("Antialising", 1);
        PrefsStore::SetInt("comesFromMulti", 0);
        // Part of the same batch, so the flag cannot be stored without the values; a start cut
        // short before the save runs the whole set-up again.
        PrefsStore::SetInt("FirstStart", 1);
        PrefsStore::SetInt("0_currentLevel", 1);
        PrefsStore::SetInt("0_LevelFinished", 0);
        PrefsStore::SetInt("Coins", 500);
        PrefsStore::SetInt("currentSelectedCar", GlobalFunctions::FirstRunCar);
        PrefsStore::SetInt("GameplayType", GameplayType::Lessons);
        PrefsStore::SetInt("isMultiplayer", 0);
    }
    SceneLoader::Instance().LoadScene("Level1", "LoadScreen");
}

} // namespace rw

#include "Scripts/Flow/LevelMenu.h"

#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/SceneLoader.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/SavedState.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace rw {

static const auto levelMenuRegistration = Reflect<LevelMenu>("LevelMenu")
                                              .Field("LevelNbr", &LevelMenu::LevelNbr)
                                              .Field("Locker", &LevelMenu::Locker)
                                              .Field("stars", &LevelMenu::stars)
                                              .Operation("GoToLevel", &LevelMenu::GoToLevel);

bool LevelMenu::Locked() const {
    // Wide, so that no stored count can wrap round and open every lesson.
    return std::int64_t{LevelNbr} >
           std::int64_t{SavedState::ModeLevelFinished(GameplayType::Lessons).Get()} + 1;
}

void LevelMenu::Start() {
    if (Locker) Locker->SetActive(false);
    for (GameObject* star : stars)
        if (star) star->SetActive(false);
    if (Locked()) {
        if (Locker) Locker->SetActive(true);
        return;
    }
    // The stars the level finish stored for this lesson (index = lesson number - 1).
    const auto key = SavedState::ModeLevelStars(GameplayType::Lessons, std::int64_t{LevelNbr} - 1);
    if (!key.Has()) return;
    const auto shown = std::clamp<std::int64_t>(key.Get(), 0, std::ssize(stars));
    for (std::int64_t i = 0; i < shown; ++i)
        if (stars[i]) stars[i]->SetActive(true);
}

void LevelMenu::GoToLevel() {
    if (Locked()) return;
    const std::string scene = "Level" + std::to_string(LevelNbr);
    // The progress points only at a lesson the game can open; otherwise the menu stays as it is.
    if (!SceneLoader::Instance().CanLoad(scene, "LoadScreen")) {
        Debug::LogError("Level select: scene '" + scene +
                        "' couldn't be loaded: it is not in the build order");
        return;
    }
    SavedState::GameplayType.Set(GameplayType::Lessons);
    SavedState::ModeCurrentLevel(GameplayType::Lessons).Set(LevelNbr);
    SavedState::isMultiplayer.Set(0);
    SceneLoader::Instance().LoadScene(scene, "LoadScreen");
}

} // namespace rw

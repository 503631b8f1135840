#include "Scripts/Flow/DpLoadLogic.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/SavedState.h"

#include <string>

namespace rw {

static const auto dpLoadLogicRegistration = Reflect<DpLoadLogic>("DpLoadLogic")
                                                .Field("LevelsImages", &DpLoadLogic::LevelsImages)
                                                .Field("LvlDescriptionText", &DpLoadLogic::LvlDescriptionText)
                                                .Field("LvlNbrTitle", &DpLoadLogic::LvlNbrTitle)
                                                .Field("BgLoading", &DpLoadLogic::BgLoading)
                                                .Field("BgBehind", &DpLoadLogic::BgBehind);

namespace {
// The lesson counter can stand one past the last lesson: an entry that does not exist is skipped.
void ShowEntry(const std::vector<Ref<GameObject>>& entries, int lesson) {
    if (lesson >= 1 && lesson <= static_cast<int>(entries.size()) && entries[lesson - 1])
        entries[lesson - 1]->SetActive(true);
}
} // namespace

void DpLoadLogic::Start() {
    if (!LvlNbrTitle) return;
    if (SavedState::GameplayType.Get() == GameplayType::FreeRide) {
        LvlNbrTitle->text = "City";
        if (BgLoading) BgLoading->SetActive(true);
        if (BgBehind) BgBehind->SetActive(false);
        return;
    }
    LvlNbrTitle->text = "Level " + std::to_string(SavedState::ModeCurrentLevel(GameplayType::Lessons).Get());
    ShowEntry(LvlDescriptionText, SavedState::ModeCurrentLevel(GameplayType::Lessons).Get());
    ShowEntry(LevelsImages, SavedState::ModeCurrentLevel(GameplayType::Lessons).Get());
}

} // namespace rw

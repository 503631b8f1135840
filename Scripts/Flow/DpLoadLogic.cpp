/*
 * Fills in the loading screen once, at Start, from the stored mode and lesson number. Free ride
 * sets its caption, swaps the two backgrounds and stops there; otherwise the numbered caption, the
 * description and the picture are shown. Without a title label the screen is left as it is.
 */
#include "Scripts/Flow/DpLoadLogic.h"

#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/GameplayType.h"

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
void ShowEntry(const std::vector<GameObject*>& entries, int lesson) {
    // Lessons count from 1 and the lists from 0: lesson 3 shows entry 2, and lesson 0 shows none.
    if (lesson >= 1 && lesson <= static_cast<int>(entries.size()) && entries[lesson - 1])
        entries[lesson - 1]->SetActive(true);
}
} // namespace

void DpLoadLogic::Start() {
    if (!LvlNbrTitle) return;
    if (PrefsStore::GetInt("GameplayType") == GameplayType::FreeRide) {
        LvlNbrTitle->text = "City";
        if (BgLoading) BgLoading->SetActive(true);
        if (BgBehind) BgBehind->SetActive(false);
        return;
    }
    LvlNbrTitle->text = "Level " + std::to_string(PrefsStore::GetInt("0_currentLevel"));
    // Nothing here switches the other entries off, so they must be inactive beforehand for just
    // one to show.
    ShowEntry(LvlDescriptionText, PrefsStore::GetInt("0_currentLevel"));
    ShowEntry(LevelsImages, PrefsStore::GetInt("0_currentLevel"));
}

} // namespace rw

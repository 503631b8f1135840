#include "Scripts/Flow/LevelFinish.h"

#include "Platform/Audio/AudioListener.h"
#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Platform/SceneLoader.h"
#include "Platform/SceneManager.h"
#include "Platform/Time.h"
#include "Platform/UI/Text.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Analytics/FireAnalytics.h"
#include "Scripts/Flow/CheckpointWithHide.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/GlobalFunctions.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/ShowCarUnlock.h"
#include "Scripts/Rules/Warnings.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace rw {

static const auto levelFinishRegistration =
    Reflect<LevelFinish>("LevelFinish")
        .Field("FinishLevelPopup", &LevelFinish::FinishLevelPopup)
        .Field("Stars", &LevelFinish::Stars)
        .Field("LevelRewardTxt", &LevelFinish::LevelRewardTxt)
        .Field("LevelRulesRewardTxt", &LevelFinish::LevelRulesRewardTxt)
        .Field("LevelTotalRewardTxt", &LevelFinish::LevelTotalRewardTxt)
        .Field("NextLevelBtn", &LevelFinish::NextLevelBtn)
        .Field("checkpointsCollected", &LevelFinish::checkpointsCollected)
        .Field("Checkpoints", &LevelFinish::Checkpoints)
        .Operation("EndLevel", &LevelFinish::EndLevel)
        .Operation("NextLevel", &LevelFinish::NextLevel)
        .Operation("RestartLevel", &LevelFinish::RestartLevel)
        .Operation("MainMenu", &LevelFinish::MainMenu)
        .Operation("ShowLevelFinishPopup", &LevelFinish::ShowLevelFinishPopup)
        .Operation("ShowNextCheckpoint", &LevelFinish::ShowNextCheckpoint)
        .Operation("ShowFirstCheckpoint", &LevelFinish::ShowFirstCheckpoint)
        .Operation("ShowNextLevelButton", &LevelFinish::ShowNextLevelButton);

namespace {
// At this rate a reward of 600 is counted up in about 0.46 s.
constexpr float CountUpPerSecond = 1300.0f;

// Shows `text` on the label; a label that shows it already is left as it is.
void Show(Text* label, const char* text) {
    if (label && label->text != text) label->text = text;
}

// Counts the shown value up towards the amount; shows the amount itself once reached, as a float is
// written by default: 600 as "600", 12.5 as "12.5".
void CountUp(float amount, float& shown, Text* label) {
    char text[32];
    // `shown` may overshoot for one frame: at 590, a frame of 0.02 s takes it to 616, and the next
    // frame writes the exact 600. An amount not above `shown`, such as a negative one with the
    // count at 0, is written straight away.
    if (amount > shown) {
        shown += Time::deltaTime() * CountUpPerSecond;
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(std::trunc(shown)));
    } else {
        std::snprintf(text, sizeof text, "%g", static_cast<double>(amount));
    }
    Show(label, text);
}
} // namespace

void LevelFinish::Awake() {
    instance = this;
}

void LevelFinish::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LevelFinish::Start() {
    gameplayType = SavedState::GameplayType.Get();
}

int LevelFinish::CurrentLevel() const {
    return SavedState::ModeCurrentLevel(gameplayType).Get();
}

int LevelFinish::Failures() const {
    // A scene without a Warnings component counts as no failures, which earns the full rules
    // reward.
    return Warnings::instance ? Warnings::instance->warningsNbr : 0;
}

// Amounts are worked out wide, so that no stored level or failure count can wrap them round.
std::int64_t LevelFinish::FinishReward(int level) {
    // Level 1 pays 600 and level 14 pays 1900.
    return GlobalFunctions::LevelFinishReward + std::int64_t{level} * 100;
}

std::int64_t LevelFinish::RulesReward(int failures) {
    // No failures pay 900 and three pay nothing; a fourth makes the reward -300.
    return (3 - std::int64_t{failures}) * GlobalFunctions::LevelWarningReward;
}

int LevelFinish::StarsFor(int failures) {
    return Mathf::SaturatingAdd(3, -std::int64_t{failures});
}

void LevelFinish::ShowFirstCheckpoint() {
    if (Checkpoints.empty() || !Checkpoints[0]) return;
    Checkpoints[0]->SetActive(true);
    if (auto* gate = Checkpoints[0]->GetComponent<CheckpointWithHide>()) gate->DelayShowHud();
}

void LevelFinish::ShowNextCheckpoint() {
    // The counter doubles as the index of the next gate: from 0, the first pass makes it 1 and
    // shows Checkpoints[1], entry 0 being left to ShowFirstCheckpoint. After the last gate the
    // index is out of range and nothing more is shown.
    checkpointsCollected = Mathf::SaturatingAdd(checkpointsCollected, 1);
    if (checkpointsCollected < 0 || checkpointsCollected >= static_cast<int>(Checkpoints.size())) return;
    GameObject* next = Checkpoints[checkpointsCollected];
    if (!next) return;
    next->SetActive(true);
    if (auto* gate = next->GetComponent<CheckpointWithHide>()) gate->DelayShowHud();
}

void LevelFinish::OnTriggerEnter(GameObject& other) {
    if (other.CompareTag("PlayerCar")) EndLevel();
}

void LevelFinish::EndLevel() {
    if (finishedOnce) return;
    finishedOnce = true;
    if (VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle) {
        if (auto* body = car->gameObject().GetComponent<Rigidbody>()) {
            body->SetVelocity(Vector3::zero());
            body->SetConstraints(RigidbodyConstraints::FreezeAll);
        }
        car->KillOrStartEngine();
    }
    const int m = gameplayType;
    const int c = CurrentLevel();
    {
        const auto finish = PrefsStore::Batch(); // the progress, the stars and their coins saved together
        const auto finished = SavedState::ModeLevelFinished(m);
        if (finished.Get() < c) finished.Set(finished.Get() + 1);
        SavedState::ModeLevelStars(m, std::int64_t{c} - 1).Set(StarsFor(Failures()));
        SavedState::Coins.Set(Mathf::SaturatingAdd(SavedState::Coins.Get(), FinishReward(c)));
        SavedState::Coins.Set(Mathf::SaturatingAdd(SavedState::Coins.Get(), RulesReward(Failures())));
    }
    ShowLevelFinishPopup();
    for (GameObject* checkpoint : Checkpoints)
        if (checkpoint) checkpoint->SetActive(false);
    if (ShowCarUnlock::instance && SavedState::ModeLevelFinished(GameplayType::Lessons).Get() == 3)
        ShowCarUnlock::instance->showCarUnlockPopup();
    if (FireAnalytics::instance) FireAnalytics::instance->LogCurrentLevel();
}

void LevelFinish::ShowLevelFinishPopup() {
    levelFinished = true;
    if (NextLevelBtn) NextLevelBtn->SetActive(false);
    // The first star is left as it is; entries 1 and 2 are hidden for RevealStars to bring back.
    for (std::size_t i = 1; i < Stars.size() && i < 3; ++i)
        if (Stars[i]) Stars[i]->SetActive(false);
    const int failures = Failures();
    StartCoroutine(RevealStars(failures));
    LevelFinishReward = static_cast<float>(FinishReward(CurrentLevel()));
    LevelWarningReward = static_cast<float>(RulesReward(failures));
    LevelTotalReward = LevelFinishReward + LevelWarningReward;
    if (FinishLevelPopup) FinishLevelPopup->SetActive(true);
    Invoke("ShowNextLevelButton", 2.0f);
}

void LevelFinish::ShowNextLevelButton() {
    if (NextLevelBtn) NextLevelBtn->SetActive(true);
}

Task LevelFinish::RevealStars(int failures) {
    const auto count = static_cast<std::int64_t>(Stars.size());
    // With three stars and no failures, entries 1 and 2 appear after 0.5 s and 1 s, before the
    // button at 2 s. One failure leaves only entry 1, and two or more reveal none. The second test
    // keeps the index in range even for a negative failure count.
    for (std::int64_t i = 1; i < count - failures && i < count; ++i) {
        co_await WaitForSeconds{0.5f};
        if (Stars[i]) Stars[i]->SetActive(true);
    }
}

void LevelFinish::Update() {
    if (!levelFinished) return;
    CountUp(LevelFinishReward, tempLevelFinishReward, LevelRewardTxt);
    CountUp(LevelWarningReward, tempLevelWarningReward, LevelRulesRewardTxt);
    CountUp(LevelTotalReward, tempLevelTotalReward, LevelTotalRewardTxt);
}

namespace {

// The scene that plays level `n` of a mode with levels: a lesson's own, or the mode's one scene.
std::string ModeScene(int mode, int n) {
    switch (mode) {
    case GameplayType::MegaRamp:
        return "MegaRampScene";
    case GameplayType::BreakMode:
        return "BreakGameScene";
    case GameplayType::Parking:
        return "ParkingScene";
    default:
        return "Level" + std::to_string(n);
    }
}

} // namespace

void LevelFinish::NextLevel() {
    const int m = gameplayType;
    const int n = Mathf::SaturatingAdd(CurrentLevel(), 1);
    // The scene of the next level, or free ride once the mode's last level is behind.
    std::optional<std::string> scene;
    bool freeRide = false;
    if (const std::optional<int> total = GlobalFunctions::TotalLevels(m)) {
        freeRide = n > *total;
        scene = freeRide ? "GameScene" : ModeScene(m, n);
    }
    // Progress moves on only to a level the game can open; otherwise the popup stays as it is.
    if (scene && !SceneLoader::Instance().CanLoad(*scene, "LoadScreen")) {
        Debug::LogError("Next level: scene '" + *scene +
                        "' couldn't be loaded: it is not in the build order");
        return;
    }
    SavedState::ModeCurrentLevel(m).Set(n);
    if (!scene) return;
    if (freeRide) SavedState::GameplayType.Set(GameplayType::FreeRide);
    SceneLoader::Instance().LoadScene(*scene, "LoadScreen");
}

void LevelFinish::RestartLevel() {
    // The stored level is not touched, so the same one is played again.
    SceneLoader::Instance().LoadScene(Engine::Current().scenes().activeScene(), "LoadScreen");
}

void LevelFinish::MainMenu() {
    SceneLoader::Instance().LoadScene("Menu", "LoadScreen");
    // Time scale and listener volume are not tied to this scene, so they are put back to normal
    // for the menu.
    Time::SetTimeScale(1.0f);
    AudioListener::SetVolume(1.0f);
}

} // namespace rw

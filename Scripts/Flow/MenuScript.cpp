#include "Scripts/Flow/MenuScript.h"

#include "Platform/Audio/AudioSource.h"
#include "Platform/GameObject.h"
#include "Platform/Math.h"
#include "Platform/Reflection.h"
#include "Platform/SceneLoader.h"
#include "Platform/UI/Text.h"
#include "Scripts/Analytics/FireAnalytics.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/CarCustomization.h"
#include "Scripts/Garage/OrbitCamera.h"

#include <string>

namespace rw {

static const auto menuScriptRegistration =
    Reflect<MenuScript>("MenuScript")
        .Field("coinsTopTxt", &MenuScript::coinsTopTxt)
        .Field("BtnLockSingle", &MenuScript::BtnLockSingle)
        .Field("BtnLockMulti", &MenuScript::BtnLockMulti)
        .Operation("UpdateCoins", &MenuScript::UpdateCoins)
        .Operation("UnlockMulti", &MenuScript::UnlockMulti)
        .Operation("RefreshCarMenu", &MenuScript::RefreshCarMenu)
        .Operation("SpinToInitialPosition", &MenuScript::SpinToInitialPosition)
        .Operation("StopMusic", &MenuScript::StopMusic)
        .Operation("StartMusic", &MenuScript::StartMusic)
        .Operation("PlaySingle", &MenuScript::PlaySingle)
        .Operation("PlayMultiplayer", &MenuScript::PlayMultiplayer)
        .Operation("PlayMegaRamp", &MenuScript::PlayMegaRamp)
        .Operation("PlayBreakGame", &MenuScript::PlayBreakGame)
        .Operation("PlayParkingGame", &MenuScript::PlayParkingGame);

namespace {
// On entering a stunt mode: the first level not yet finished, or level 1 on the mode's first entry.
void SetStuntLevel(int mode) {
    const auto current = SavedState::ModeCurrentLevel(mode);
    current.Set(current.Has() ? Mathf::SaturatingAdd(SavedState::ModeLevelFinished(mode).Get(), 1) : 1);
}
} // namespace

void MenuScript::Awake() {
    instance = this;
}

void MenuScript::OnDestroy() {
    // Cleared only if it still points here, so a menu that has already taken over in Awake keeps
    // its registration.
    if (instance == this) instance = nullptr;
}

void MenuScript::Start() {
    UpdateCoins();
    // Start fills the label at once, and the repeat then picks up balance changes made elsewhere
    // within about a second.
    InvokeRepeating("UpdateCoins", 1.0f, 1.0f);
    HideLocks();
    if (FireAnalytics::instance) FireAnalytics::instance->LogByName("Menu");
}

void MenuScript::UpdateCoins() {
    if (coinsTopTxt) coinsTopTxt->text = std::to_string(SavedState::Coins.Get());
}

void MenuScript::HideLocks() {
    if (BtnLockMulti) BtnLockMulti->SetActive(false);
    if (BtnLockSingle) BtnLockSingle->SetActive(false);
}

void MenuScript::UnlockMulti() {
    SavedState::unlockedMultiplayer.Set(1);
    HideLocks();
}

// The camera swings back even when there is no CarCustomization to refresh.
void MenuScript::RefreshCarMenu() {
    if (CarCustomization::instance) CarCustomization::instance->RefreshCar();
    SpinToInitialPosition();
}

void MenuScript::SpinToInitialPosition() {
    OrbitCamera::SwingTo(OrbitCamera::InitialYaw, OrbitCamera::InitialPitch);
}

// Looked up on each call and null when the object has no audio source, so callers check it.
AudioSource* MenuScript::Music() const {
    return gameObject().GetComponent<AudioSource>();
}

void MenuScript::StopMusic() {
    if (AudioSource* music = Music()) music->Stop();
}

void MenuScript::StartMusic() {
    // Music that is already playing is left alone, so repeated calls don't start the track over.
    if (AudioSource* music = Music(); music && !music->isPlaying()) music->Play();
}

void MenuScript::StartMode(int mode, int isMultiplayer) {
    SavedState::GameplayType.Set(mode);
    SavedState::isMultiplayer.Set(isMultiplayer);
    if (mode < 0) SetStuntLevel(mode);
    for (const GameplayType::ModeScene& m : GameplayType::ModeScenes)
        if (m.mode == mode) SceneLoader::Instance().LoadScene(std::string(m.scene), "LoadScreen");
}

void MenuScript::PlaySingle() {
    StartMode(GameplayType::FreeRide, 0);
    if (FireAnalytics::instance) FireAnalytics::instance->LogSinglePlayer();
}

void MenuScript::PlayMultiplayer() {
    StartMode(GameplayType::FreeRide, 1);
    if (FireAnalytics::instance) FireAnalytics::instance->LogMultiPlayer();
}

void MenuScript::PlayMegaRamp() {
    StartMode(GameplayType::MegaRamp, 0);
    if (FireAnalytics::instance) FireAnalytics::instance->LogMegaRamp();
}

void MenuScript::PlayBreakGame() {
    StartMode(GameplayType::BreakMode, 0);
    if (FireAnalytics::instance) FireAnalytics::instance->LogBreakGameMode();
}

void MenuScript::PlayParkingGame() {
    StartMode(GameplayType::Parking, 0);
    if (FireAnalytics::instance) FireAnalytics::instance->LogParkingGameMode();
}

} // namespace rw

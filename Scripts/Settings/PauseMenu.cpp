/*
 * Pauses in two steps: PauseGame shows the panel and schedules StopTime, which later mutes the
 * sound and shrinks the time scale. Resuming, restarting and leaving for the menu end in
 * RunAtFullSpeed, which undoes the second step whether or not it has happened yet. The overridden
 * hooks of SettingsChoices make a control or gearbox choice take effect in the running scene.
 */
#include "Scripts/Settings/PauseMenu.h"

#include "Platform/Audio/AudioListener.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Input/Input.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/RenderSettings.h"
#include "Platform/SceneLoader.h"
#include "Platform/Time.h"

namespace rw {

static const auto pauseMenuRegistration =
    Reflect<PauseMenu>("PauseMenu")
        .Extends<SettingsChoices>()
        .Field("PauseMenuPanel", &PauseMenu::PauseMenuPanel)
        .Field("Loading", &PauseMenu::Loading)
        .Field("scene", &PauseMenu::scene)
        .Operation("PauseGame", &PauseMenu::PauseGame)
        .Operation("StopTime", &PauseMenu::StopTime)
        .Operation("ResumeGame", &PauseMenu::ResumeGame)
        .Operation("RestartGame", &PauseMenu::RestartGame)
        .Operation("MainMenu", &PauseMenu::MainMenu)
        .Operation("UpdateControlInGame", &PauseMenu::UpdateControlInGame);

void PauseMenu::Awake() {
    ApplyStoredQuality();
    if (ApplyStoredControl()) UpdateCheckmarks();
}

void PauseMenu::Update() {
    if (Material* sky = RenderSettings::skybox())
        sky->SetFloat("_Rotation", 0.5f * static_cast<float>(Time::time()));
    RefreshLabels();
    ShowGearButtons();
    if (Input::GetKeyDown(Key::Escape)) {
        // The panel's own active flag serves as the paused state; no separate flag has to be kept
        // in step.
        if (PauseMenuPanel && PauseMenuPanel->activeSelf())
            ResumeGame();
        else
            PauseGame();
    }
}

void PauseMenu::ShowGearButtons() {
    const bool manual = !VehicleSettings::automaticGear;
    if (GearUp) GearUp->SetActive(manual);
    if (GearDown) GearDown->SetActive(manual);
}

void PauseMenu::PauseGame() {
    if (PauseMenuPanel) PauseMenuPanel->SetActive(true);
    UpdateCheckmarks();
    Invoke("StopTime", StopDelay);
}

void PauseMenu::StopTime() {
    AudioListener::SetVolume(0);
    Time::SetTimeScale(StoppedTimeScale);
}

void PauseMenu::RunAtFullSpeed() {
    // Cancelled first, because a StopTime still pending would mute and stop the game again after
    // it resumed. That happens when Escape is pressed twice within the 1.05 seconds of StopDelay.
    CancelInvoke("StopTime");
    Time::SetTimeScale(1);
    AudioListener::SetVolume(1);
}

void PauseMenu::ResumeGame() {
    if (PauseMenuPanel) PauseMenuPanel->SetActive(false);
    RunAtFullSpeed();
}

void PauseMenu::RestartGame() {
    scene = Engine::Current().scenes().activeScene();
    SceneLoader::Instance().LoadScene(scene, "LoadScreen");
    RunAtFullSpeed();
}

void PauseMenu::MainMenu() {
    Engine::Current().scenes().LoadScene("Menu");
    RunAtFullSpeed();
}

void PauseMenu::UpdateControlInGame(int index) {
    // The cast relies on the enumerators' numeric order. An index outside 0 to 3 leaves the
    // control kind alone.
    if (index >= 0 && index <= 3) VehicleSettings::controllerType = static_cast<MobileController>(index);
    UpdateCheckmarks();
}

void PauseMenu::ControlChosen(MobileController kind) {
    VehicleSettings::controllerType = kind;
}

void PauseMenu::GearChosen() {
    ShowGearButtons();
}

} // namespace rw

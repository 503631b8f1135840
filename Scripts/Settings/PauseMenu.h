#pragma once

#include "Scripts/Settings/SettingsChoices.h"

#include <string>

namespace rw {

// The pause menu of every driving scene: stops and resumes the game, restarts the level or goes
// back to the menu, and offers the settings, the control kind switching at once. When created it
// applies the stored graphics quality and control kind. Escape (the phone's back key) opens it and,
// while it shows, resumes.
class PauseMenu : public SettingsChoices {
public:
    Ref<GameObject> PauseMenuPanel;
    Ref<GameObject> Loading;
    // The scene being restarted.
    std::string scene;

    void Awake() override;
    void Update() override;

    void PauseGame();
    // Silences the game and all but stops its time, a while after the pause.
    void StopTime();
    // These three also withdraw a stop of time that the pause still has pending.
    void ResumeGame();
    void RestartGame();
    void MainMenu();
    // 0 arrows, 1 tilt, 2 steering wheel, 3 joystick; not stored.
    void UpdateControlInGame(int index);

    // Game seconds from the pause to the stop of time.
    static constexpr float StopDelay = 1.05f;
    static constexpr float StoppedTimeScale = 0.000001f;

protected:
    void ControlChosen(MobileController kind) override;
    void GearChosen() override;

private:
    void ShowGearButtons();
    // Time at its own pace and the sound on, with no stop of time pending.
    void RunAtFullSpeed();
};

} // namespace rw

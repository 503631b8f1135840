#pragma once

#include "Scripts/Settings/SettingsChoices.h"

namespace rw {

// The main menu's settings panel: the control kind and the graphics quality (stored; the next
// driving scene takes the control kind), the speed unit and the gearbox, whether gameplay events are
// collected and whether the instructor speaks.
class SettingsMenu : public SettingsChoices {
public:
    Ref<GameObject> SettingsMenuPanel;
    // "ON" or "OFF" for the collection of gameplay events.
    Ref<Text> AnalyticsTxt;
    // "ON" or "OFF" for the instructor's voice.
    Ref<Text> VoiceTxt;

    void Awake() override;
    void Update() override;

    void ShowSettings();
    // Switches the collection of gameplay events off or back on; the choice is kept.
    void ToggleAnalytics();
    // Switches the instructor's voice off or back on; the choice is kept.
    void ToggleInstructorVoice();
};

} // namespace rw

#include "Scripts/Settings/SettingsMenu.h"

#include "Platform/Analytics/AnalyticsService.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Text.h"

namespace rw {

static const auto settingsMenuRegistration =
    Reflect<SettingsMenu>("SettingsMenu")
        .Extends<SettingsChoices>()
        .Field("SettingsMenuPanel", &SettingsMenu::SettingsMenuPanel)
        .Field("AnalyticsTxt", &SettingsMenu::AnalyticsTxt)
        .Field("VoiceTxt", &SettingsMenu::VoiceTxt)
        .Operation("ShowSettings", &SettingsMenu::ShowSettings)
        .Operation("ToggleAnalytics", &SettingsMenu::ToggleAnalytics)
        .Operation("ToggleInstructorVoice", &SettingsMenu::ToggleInstructorVoice);

void SettingsMenu::Awake() {
    ApplyStoredQuality();
}

void SettingsMenu::Update() {
    RefreshLabels();
    if (AnalyticsTxt) AnalyticsTxt->text = AnalyticsService::PlayerAllowsCollection() ? "ON" : "OFF";
    if (VoiceTxt) VoiceTxt->text = InstructorVoiceOn() ? "ON" : "OFF";
}

void SettingsMenu::ShowSettings() {
    if (SettingsMenuPanel) SettingsMenuPanel->SetActive(true);
    UpdateCheckmarks();
}

void SettingsMenu::ToggleAnalytics() {
    // No label is touched here, because Update rewrites AnalyticsTxt from the same flag every
    // frame.
    AnalyticsService::SetPlayerAllowsCollection(!AnalyticsService::PlayerAllowsCollection());
}

void SettingsMenu::ToggleInstructorVoice() {
    SetInstructorVoiceOn(!InstructorVoiceOn());
}

} // namespace rw

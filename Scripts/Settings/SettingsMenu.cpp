/*
 * Drives the settings panel on top of SettingsChoices: the stored quality is applied on Awake, the
 * labels are rewritten every frame, and the check marks are redrawn when the panel opens. The
 * ControlChosen hook keeps its empty default, so choosing a control here just stores it.
 */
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
        .Operation("ShowSettings", &SettingsMenu::ShowSettings)
        .Operation("ToggleAnalytics", &SettingsMenu::ToggleAnalytics);

void SettingsMenu::Awake() {
    ApplyStoredQuality();
}

void SettingsMenu::Update() {
    RefreshLabels();
    if (AnalyticsTxt) AnalyticsTxt->text = AnalyticsService::PlayerAllowsCollection() ? "ON" : "OFF";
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

} // namespace rw

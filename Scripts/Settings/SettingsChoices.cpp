#include "Scripts/Settings/SettingsChoices.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/QualitySettings.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/SavedState.h"

namespace rw {

static const auto settingsChoicesRegistration =
    Reflect<SettingsChoices>("SettingsChoices")
        .Field("CheckMarkArrowControl", &SettingsChoices::CheckMarkArrowControl)
        .Field("CheckMarkSteeringControl", &SettingsChoices::CheckMarkSteeringControl)
        .Field("CheckMarkGyroControl", &SettingsChoices::CheckMarkGyroControl)
        .Field("CheckGraphicLow", &SettingsChoices::CheckGraphicLow)
        .Field("CheckGraphicMedium", &SettingsChoices::CheckGraphicMedium)
        .Field("CheckGraphicHigh", &SettingsChoices::CheckGraphicHigh)
        .Field("UnitsTxt", &SettingsChoices::UnitsTxt)
        .Field("GearUp", &SettingsChoices::GearUp)
        .Field("GearDown", &SettingsChoices::GearDown)
        .Field("GearTxt", &SettingsChoices::GearTxt)
        .Operation("UpdateCheckmarks", &SettingsChoices::UpdateCheckmarks)
        .Operation("ArrowsControl", &SettingsChoices::ArrowsControl)
        .Operation("GyroControl", &SettingsChoices::GyroControl)
        .Operation("SteeringWheelControl", &SettingsChoices::SteeringWheelControl)
        .Operation("GraphicsLow", &SettingsChoices::GraphicsLow)
        .Operation("GraphicsMedium", &SettingsChoices::GraphicsMedium)
        .Operation("GraphicsHigh", &SettingsChoices::GraphicsHigh)
        .Operation("SetUnits", &SettingsChoices::SetUnits)
        .Operation("SetAutomaticGear", &SettingsChoices::SetAutomaticGear);

void SettingsChoices::UpdateCheckmarks() {
    const int control = SavedState::controllerType.Get();
    if (control == 0 || control == 1 || control == 2) {
        SetShown(CheckMarkArrowControl, control == 0);
        SetShown(CheckMarkGyroControl, control == 1);
        SetShown(CheckMarkSteeringControl, control == 2);
    }
    // With no choice stored (or one the menus do not offer) the engine keeps its own level: mark that.
    const int stored = SavedState::graphicsQuality.Get();
    const int quality = stored >= 1 && stored <= 3 ? stored : QualitySettings::GetQualityLevel() + 1;
    SetShown(CheckGraphicLow, quality == 1);
    SetShown(CheckGraphicMedium, quality == 2);
    SetShown(CheckGraphicHigh, quality == 3);
}

void SettingsChoices::StoreControl(int stored, MobileController kind) {
    SavedState::controllerType.Set(stored);
    ControlChosen(kind);
    UpdateCheckmarks();
}

void SettingsChoices::ArrowsControl() {
    StoreControl(0, MobileController::TouchScreen);
}

void SettingsChoices::GyroControl() {
    StoreControl(1, MobileController::Gyro);
}

void SettingsChoices::SteeringWheelControl() {
    StoreControl(2, MobileController::SteeringWheel);
}

void SettingsChoices::StoreQuality(int stored, int level) {
    SavedState::graphicsQuality.Set(stored);
    QualitySettings::SetQualityLevel(level);
    UpdateCheckmarks();
}

void SettingsChoices::GraphicsLow() {
    StoreQuality(1, 0);
}

void SettingsChoices::GraphicsMedium() {
    StoreQuality(2, 1);
}

void SettingsChoices::GraphicsHigh() {
    StoreQuality(3, 2);
}

void SettingsChoices::SetUnits() {
    VehicleSettings::speedUnit =
        VehicleSettings::speedUnit == SpeedUnit::Mph ? SpeedUnit::Kmh : SpeedUnit::Mph;
    if (UnitsTxt) UnitsTxt->text = UnitName();
}

void SettingsChoices::SetAutomaticGear() {
    VehicleSettings::automaticGear = !VehicleSettings::automaticGear;
    // The text is the inverse of the flag: automaticGear true reads "OFF". RefreshLabels uses the
    // same mapping, so the two have to change together.
    if (GearTxt) GearTxt->text = VehicleSettings::automaticGear ? "OFF" : "ON";
    // Called after the flip, since an override may read automaticGear to decide what to show.
    GearChosen();
}

void SettingsChoices::RefreshLabels() {
    if (UnitsTxt) UnitsTxt->text = UnitName();
    if (GearTxt) GearTxt->text = VehicleSettings::automaticGear ? "OFF" : "ON";
}

void SettingsChoices::ApplyStoredQuality() {
    const int quality = SavedState::graphicsQuality.Get();
    if (quality >= 1 && quality <= 3) QualitySettings::SetQualityLevel(quality - 1);
}

bool SettingsChoices::ApplyStoredControl() {
    const int control = SavedState::controllerType.Get();
    if (control < 0 || control > 2) return false;
    VehicleSettings::controllerType = static_cast<MobileController>(control);
    return true;
}

const char* SettingsChoices::UnitName() {
    return VehicleSettings::speedUnit == SpeedUnit::Mph ? "MPH" : "KMH";
}

bool SettingsChoices::InstructorVoiceOn() {
    return SavedState::instructorVoice.Get() != 0;
}

void SettingsChoices::SetInstructorVoiceOn(bool on) {
    SavedState::instructorVoice.Set(on ? 1 : 0);
}

} // namespace rw

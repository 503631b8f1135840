/*
 * Turns a tap into a change on the player's car or in the graphics quality, then paints the button
 * from the state that results. OnClicked acts first and repaints second, so the picture shows the
 * new state at once; LateUpdate repaints each frame, which picks up changes made elsewhere. The
 * button keeps no on/off state of its own: IsOn reads it back from the car or QualitySettings, so
 * several buttons working the same thing agree. The car is looked up afresh on each call, so a
 * change of player car needs no rewiring.
 */
#include "Platform/Vehicle/VehicleDashboardButton.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/QualitySettings.h"
#include "Platform/UI/Image.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"

namespace rw {

static const auto vehicleDashboardButtonRegistration =
    Reflect<VehicleDashboardButton>("VehicleDashboardButton")
        .Field("buttonType", &VehicleDashboardButton::buttonType)
        .Field("onColor", &VehicleDashboardButton::onColor)
        .Field("offColor", &VehicleDashboardButton::offColor)
        .Field("onSprite", &VehicleDashboardButton::onSprite)
        .Field("offSprite", &VehicleDashboardButton::offSprite)
        .Operation("OnClicked", &VehicleDashboardButton::OnClicked)
        .Operation("UpdateImage", &VehicleDashboardButton::UpdateImage);

VehicleController* VehicleDashboardButton::Vehicle() {
    auto* manager = VehicleSceneManager::Find();
    return manager ? manager->activePlayerVehicle : nullptr;
}

void VehicleDashboardButton::OnClicked() {
    DoPackageAction();
    UpdateImage();
}

// The -1 doubles as the test for a quality button: callers check for level >= 0 before they look
// for a car.
int VehicleDashboardButton::QualityLevel() const {
    switch (buttonType) {
    case DashboardButtonType::LowQuality:
        return 0;
    case DashboardButtonType::MediumQuality:
        return 1;
    case DashboardButtonType::HighQuality:
        return 2;
    default:
        return -1;
    }
}

void VehicleDashboardButton::DoPackageAction() {
    // The graphics quality needs no car.
    if (const int level = QualityLevel(); level >= 0) {
        QualitySettings::SetQualityLevel(level);
        return;
    }
    VehicleController* car = Vehicle();
    if (!car) return;
    // Compares with the exact side, so while the hazard lights are on (All) a tap on Left gives
    // Left, not Off; a second tap then gives Off.
    auto toggle = [car](IndicatorsOn side) {
        car->indicatorsOn = car->indicatorsOn == side ? IndicatorsOn::Off : side;
    };
    switch (buttonType) {
    case DashboardButtonType::Lights:
        // Successive taps take (low, high) from (off, off) to (on, off), to (on, on) and back. A
        // high beam set without the low beam is cleared by the first step, so the cycle still
        // begins at low beam.
        if (!car->lowBeamHeadLightsOn) {
            car->lowBeamHeadLightsOn = true;
            car->highBeamHeadLightsOn = false;
        } else if (!car->highBeamHeadLightsOn) {
            car->highBeamHeadLightsOn = true;
        } else {
            car->lowBeamHeadLightsOn = false;
            car->highBeamHeadLightsOn = false;
        }
        break;
    case DashboardButtonType::LeftIndicator:
        toggle(IndicatorsOn::Left);
        break;
    case DashboardButtonType::RightIndicator:
        toggle(IndicatorsOn::Right);
        break;
    case DashboardButtonType::HazardLights:
        toggle(IndicatorsOn::All);
        break;
    case DashboardButtonType::GearUp:
        car->GearUp();
        break;
    case DashboardButtonType::GearDown:
        car->GearDown();
        break;
    case DashboardButtonType::StartEngine:
        car->KillOrStartEngine();
        break;
    default:
        // Nothing to work on the car (see the header), or the game's own kinds.
        break;
    }
}

bool VehicleDashboardButton::IsOn() const {
    // An exact match, so two different quality kinds never show on together; a level above 2
    // leaves all three off.
    if (const int level = QualityLevel(); level >= 0) return QualitySettings::GetQualityLevel() == level;
    const VehicleController* car = Vehicle();
    if (!car) return false;
    switch (buttonType) {
    case DashboardButtonType::Lights:
        return car->lowBeamHeadLightsOn || car->highBeamHeadLightsOn;
    case DashboardButtonType::LeftIndicator:
        // Hazard lights show on both side buttons too, but a single side does not light the hazard
        // button.
        return car->indicatorsOn == IndicatorsOn::Left || car->indicatorsOn == IndicatorsOn::All;
    case DashboardButtonType::RightIndicator:
        return car->indicatorsOn == IndicatorsOn::Right || car->indicatorsOn == IndicatorsOn::All;
    case DashboardButtonType::HazardLights:
        return car->indicatorsOn == IndicatorsOn::All;
    case DashboardButtonType::Gear:
    case DashboardButtonType::GearUp:
    case DashboardButtonType::GearDown:
        return true;
    case DashboardButtonType::StartEngine:
        // A starting engine counts as on, so the button need not wait for engineRunning().
        return car->engineRunning() || car->engineStarting();
    default:
        return false;
    }
}

void VehicleDashboardButton::UpdateImage() {
    Image* image = gameObject().GetComponent<Image>();
    if (!image) return;
    const bool on = IsOn();
    image->color = on ? onColor : offColor;
    const std::string& sprite = on ? onSprite : offSprite;
    // With onSprite set and offSprite empty, the on picture stays after switching off and only the
    // colour changes back.
    if (!sprite.empty()) image->sprite = sprite;
}

void VehicleDashboardButton::Start() {
    UpdateImage();
}

void VehicleDashboardButton::LateUpdate() {
    UpdateImage();
}

} // namespace rw

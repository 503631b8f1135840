#pragma once

#include "Platform/NamedEnum.h"
#include "Platform/Reflection.h"

#include "Platform/Component.h"
#include "Platform/Math.h"

#include <string>

namespace rw {

class VehicleController;

// What a dashboard button works. Scenes store the number, so the order is fixed: new kinds go at
// the end. Drift, SeatBelt and Sport are left to games (the package does nothing for them).
enum class DashboardButtonType {
    StartEngine,
    ABS,
    ESP,
    TCS,
    Lights,
    LeftIndicator,
    RightIndicator,
    Gear,
    LowQuality,
    MediumQuality,
    HighQuality,
    SH,
    GearUp,
    GearDown,
    HazardLights,
    SlowMotion,
    Record,
    Replay,
    Neutral,
    ChangeCamera,
    Drift,
    SeatBelt,
    Sport
};

// Scene files name the kind ("Lights", "SeatBelt").
inline constexpr EnumName<DashboardButtonType> DashboardButtonTypeNames[] = {
    {DashboardButtonType::StartEngine, "StartEngine"},
    {DashboardButtonType::ABS, "ABS"},
    {DashboardButtonType::ESP, "ESP"},
    {DashboardButtonType::TCS, "TCS"},
    {DashboardButtonType::Lights, "Lights"},
    {DashboardButtonType::LeftIndicator, "LeftIndicator"},
    {DashboardButtonType::RightIndicator, "RightIndicator"},
    {DashboardButtonType::Gear, "Gear"},
    {DashboardButtonType::LowQuality, "LowQuality"},
    {DashboardButtonType::MediumQuality, "MediumQuality"},
    {DashboardButtonType::HighQuality, "HighQuality"},
    {DashboardButtonType::SH, "SH"},
    {DashboardButtonType::GearUp, "GearUp"},
    {DashboardButtonType::GearDown, "GearDown"},
    {DashboardButtonType::HazardLights, "HazardLights"},
    {DashboardButtonType::SlowMotion, "SlowMotion"},
    {DashboardButtonType::Record, "Record"},
    {DashboardButtonType::Replay, "Replay"},
    {DashboardButtonType::Neutral, "Neutral"},
    {DashboardButtonType::ChangeCamera, "ChangeCamera"},
    {DashboardButtonType::Drift, "Drift"},
    {DashboardButtonType::SeatBelt, "SeatBelt"},
    {DashboardButtonType::Sport, "Sport"}};
template <>
struct FieldCodec<DashboardButtonType> : NamedEnumCodec<DashboardButtonType, DashboardButtonTypeNames> {};

// A dashboard button working the player's car (VehicleSceneManager::activePlayerVehicle). Lights
// cycles off, low beam, low and high beam, off; an indicator button sets its side or, when already
// set, turns the indicators off; hazard lights likewise with both sides; the gear buttons shift; the
// engine button starts or stops the engine; the quality buttons pick the graphics quality level
// (Low, Medium, High). The cars have no ABS, ESP, TCS or steering helper (SH) to switch, so those
// buttons show off; Gear (worked by a slider, not a tap), slow motion, recording, replay, neutral and
// camera change do nothing here. The Image on the same object, if any, shows whether what the button
// works is on: onColor/onSprite or offColor/offSprite (an empty sprite name leaves it).
class VehicleDashboardButton : public Component {
public:
    DashboardButtonType buttonType = DashboardButtonType::Lights;
    Color onColor = Color::white();
    Color offColor{1, 1, 1, 0.45f};
    std::string onSprite;
    std::string offSprite;

    // What a tap does: the button's action, then the picture. Games extend it, calling
    // DoPackageAction() for the action itself.
    virtual void OnClicked();
    // Brings the picture up to date with the car.
    void UpdateImage();
    // Whether what the button works is on now (the gear buttons always are).
    bool IsOn() const;

    void Start() override;
    void LateUpdate() override;

protected:
    void DoPackageAction();
    // 0 to 2 for the quality buttons, else -1.
    int QualityLevel() const;
    // The car the button works, or nullptr.
    static VehicleController* Vehicle();
};

} // namespace rw

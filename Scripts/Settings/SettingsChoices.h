#pragma once

#include "Platform/Component.h"
#include "Platform/Vehicle/VehicleSettings.h"

namespace rw {

class GameObject;
class Text;

// What the settings panel and the pause menu have in common: the check marks of the control kind
// and the graphics quality, kept in the store ("controllerType", "graphicsQuality"), and the speed
// unit and gearbox of the vehicle settings with their labels. Whether the instructor speaks is kept
// in the store too ("instructorVoice").
class SettingsChoices : public Component {
public:
    Ref<GameObject> CheckMarkArrowControl;
    Ref<GameObject> CheckMarkSteeringControl;
    Ref<GameObject> CheckMarkGyroControl;
    Ref<GameObject> CheckGraphicLow;
    Ref<GameObject> CheckGraphicMedium;
    Ref<GameObject> CheckGraphicHigh;
    Ref<Text> UnitsTxt;
    Ref<GameObject> GearUp;
    Ref<GameObject> GearDown;
    Ref<Text> GearTxt;

    // Shows the marks that match the stored values; a stored value that is none of them leaves its
    // group's marks as they are.
    void UpdateCheckmarks();
    void ArrowsControl();
    void GyroControl();
    void SteeringWheelControl();
    void GraphicsLow();
    void GraphicsMedium();
    void GraphicsHigh();
    void SetUnits();
    void SetAutomaticGear();

    // The stored "graphicsQuality" (1 low, 2 medium, 3 high) as the engine's level; other values
    // change nothing.
    static void ApplyStoredQuality();
    // The stored "controllerType" (0 or absent arrows, 1 tilt, 2 steering wheel) for the vehicle
    // package; whether it was one of them.
    static bool ApplyStoredControl();
    // "KMH" or "MPH".
    static const char* UnitName();
    // Whether the instructor's voice speaks the rule popups; on until the player switches it off.
    static bool InstructorVoiceOn();
    static void SetInstructorVoiceOn(bool on);

protected:
    // The control kind was just stored.
    virtual void ControlChosen(MobileController /*kind*/) {}
    // The gearbox choice was just flipped.
    virtual void GearChosen() {}
    void RefreshLabels();

private:
    void StoreControl(int stored, MobileController kind);
    void StoreQuality(int stored, int level);
};

} // namespace rw

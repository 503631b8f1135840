#pragma once

namespace rw {

enum class SpeedUnit { Kmh = 0, Mph = 1 };

// How the player drives on the phone: arrow buttons, tilting the phone, an on-screen steering wheel or
// an on-screen joystick.
enum class MobileController { TouchScreen = 0, Gyro = 1, SteeringWheel = 2, Joystick = 3 };

// The player's driving settings, for every car of the game. They last as long as the program; the game
// stores and restores them itself.
class VehicleSettings {
public:
    static inline SpeedUnit speedUnit = SpeedUnit::Kmh;
    // Whether the player's car shifts gears by itself.
    static inline bool automaticGear = true;
    static inline MobileController controllerType = MobileController::TouchScreen;
    // The behaviour preset the player chose (see VehicleSceneManager::SetBehavior).
    static inline int behaviorSelectedIndex = 0;

    // A speed in km/h in the chosen unit.
    static float SpeedInUnit(float kmh) { return speedUnit == SpeedUnit::Mph ? kmh * 0.621371f : kmh; }
    // Back to the defaults above.
    static void Reset() {
        speedUnit = SpeedUnit::Kmh;
        automaticGear = true;
        controllerType = MobileController::TouchScreen;
        behaviorSelectedIndex = 0;
    }
};

} // namespace rw

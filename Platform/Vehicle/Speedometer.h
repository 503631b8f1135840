#pragma once

#include "Platform/Component.h"

#include <string>

namespace rw {

class Image;
class Text;
class VehicleController;

// The speed gauge of the vehicle package's dashboard: the player's car's speed (the active player
// vehicle of VehicleSceneManager) in the unit of VehicleSettings, and its gear. Each frame, after the
// cars moved, it writes the speed in whole units into `speedText`, the unit into `unitText`, the gear
// into `gearText` and fills `speedBar` in proportion to the speed, full at the car's top speed. Without
// a car it shows a standstill in neutral.
class Speedometer : public Component {
public:
    Ref<Text> speedText;
    Ref<Text> unitText;
    Ref<Text> gearText;
    Ref<Image> speedBar;

    void LateUpdate() override;

    // "km/h" or "mph", as VehicleSettings chooses.
    static std::string UnitLabel();
    // A speed in km/h as the gauge writes it in the chosen unit: "0", "42".
    static std::string SpeedLabel(float kmh);
    // R for reverse, N for neutral; forward gears by number, or D for a gearbox that shifts by itself.
    static std::string GearLabel(const VehicleController* car);
};

} // namespace rw

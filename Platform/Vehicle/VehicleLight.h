#pragma once

#include "Platform/Component.h"
#include "Platform/EnumNumbers.h"

#include <string>

namespace rw {

class MeshRenderer;

// A light of a car, switched by the car's VehicleController each frame by its type: headlights and
// park lights with the low beam, high-beam headlights with the high beam, brake lights while braking,
// reverse lights in reverse, indicators blinking on their side. External lights are left to the game.
// The Light on the same object (its colour, reach and the layers it lights) shines while it is on,
// and the car's lamp named by `lamp` (a part of the car's model, "HeadLight_L") glows in its colour;
// a lamp of several lights (a tail lamp's park and brake lights) glows as the strongest of them on.
class VehicleLight : public Component {
public:
    enum class LightType {
        HeadLight = 0,
        BrakeLight,
        ReverseLight,
        Indicator,
        ParkLight,
        HighBeamHeadLight,
        External
    };
    enum class IndicatorSide { Left = 0, Right = 1 };

    LightType lightType = LightType::HeadLight;
    // Which indicators it blinks with.
    IndicatorSide indicatorSide = IndicatorSide::Left;
    // The name of the object in the car whose surface glows while the light is on; none when empty.
    std::string lamp;

    bool isOn() const { return on_; }
    void SetOn(bool on);

    void Awake() override;

private:
    void Glow();
    bool on_ = false;
    Ref<MeshRenderer> lamp_;
};

template <> inline constexpr EnumNumbers EnumNumbersOf<VehicleLight::LightType>{.count = 7};
template <> inline constexpr EnumNumbers EnumNumbersOf<VehicleLight::IndicatorSide>{.count = 2};

} // namespace rw

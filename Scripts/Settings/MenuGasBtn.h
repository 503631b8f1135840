#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"

namespace rw {

class VehiclePedal;

// The garage's gas pedal: while it is pressed the car on show (the vehicle package's active player
// vehicle) revs. Every frame the pedal's input, times 15, becomes the car's throttle; a hidden pedal
// gives 0.
class MenuGasBtn : public Component {
public:
    // What the pedal hands to the car.
    struct MobileInputs {
        float throttle = 0;
    };

    Ref<VehiclePedal> gasButton;
    MobileInputs mobileInputs;
    float throttleInput = 0;
    Vector3 orgBrakeButtonPos;

    void OnEnable() override;
    void Update() override;

    // 0 for a missing or hidden pedal, else its input.
    static float GetInput(const VehiclePedal* button);
    void SetMobileInputs();
    void DisableButtons();
    void EnableButtons();
};

} // namespace rw

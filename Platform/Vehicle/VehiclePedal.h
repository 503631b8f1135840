#pragma once

#include "Platform/UI/HoldButton.h"

namespace rw {

// An on-screen pedal of the vehicle package: held, it reads as pressed `pressure` deep (0 to 1);
// let go, it reads 0.
class VehiclePedal : public HoldButton {
public:
    float pressure = 1;

    float input() const { return held() ? pressure : 0.0f; }
};

} // namespace rw

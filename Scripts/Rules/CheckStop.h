#pragma once

#include "Scripts/Rules/SpeedCheckZone.h"

namespace rw {

// The check zone at a stop sign: passes once the car is below 0.5 km/h, and keeps showing the stop
// pass popup while the car stands.
class CheckStop : public SpeedCheckZone {
public:
    GameObject* FailedStop = nullptr;

protected:
    float Limit() const override { return 0.5f; }
    GameObject* FailureZone() const override { return FailedStop; }
    void ShowPass(Warnings& hub) const override;
};

} // namespace rw

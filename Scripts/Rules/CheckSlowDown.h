#pragma once

#include "Scripts/Rules/SpeedCheckZone.h"

namespace rw {

// The check zone before a danger that asks the driver to slow down: passes once the car is below
// 30 km/h.
class CheckSlowDown : public SpeedCheckZone {
public:
    GameObject* FailedSlowDown = nullptr;

protected:
    float Limit() const override { return 30.0f; }
    GameObject* FailureZone() const override { return FailedSlowDown; }
    void ShowPass(Warnings& hub) const override;
};

} // namespace rw

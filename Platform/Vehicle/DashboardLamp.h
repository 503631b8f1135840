#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"

namespace rw {

class VehicleDashboardButton;

// The glow of a dashboard button while what it works is on (VehicleDashboardButton::IsOn): the Image
// on this object shows `onColor` then, and `offColor` otherwise. The indicator and hazard buttons'
// glow blinks with the car's indicator lights, when the car has any.
class DashboardLamp : public Component {
public:
    Ref<VehicleDashboardButton> button;
    Color onColor{0.25f, 0.9f, 0.35f, 1};
    Color offColor{1, 1, 1, 0};

    // Whether the glow shows now.
    bool Lit() const;

    void LateUpdate() override;
};

} // namespace rw

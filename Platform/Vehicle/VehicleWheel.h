#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"

namespace rw {

class Transform;
class WheelCollider;

// The visible side of a wheel: puts the object's child named "wheel" where the wheel collider's
// suspension holds it, steers it, spins it as it rolls and leans it by `camber`. The wheel object is
// expected unrotated and unscaled in the car.
class VehicleWheel : public Component {
public:
    // The wheel collider it shows; the one on this object when not set.
    Ref<WheelCollider> wheelCollider;
    // Degrees; negative leans the top of the wheel in towards the car.
    float camber = 0;

    // The visible wheel, or nullptr when the object has no child "wheel".
    Transform* visual() const { return visual_; }

    void Start() override;
    void LateUpdate() override;

private:
    Ref<Transform> visual_;
    Vector3 basePosition_;
    Quaternion baseRotation_;
    // +1 on the car's right side, -1 on its left.
    float side_ = 1;
};

} // namespace rw

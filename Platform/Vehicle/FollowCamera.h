#pragma once

#include "Platform/Component.h"

namespace rw {

class VehicleController;

// The camera behind the player's car: it keeps `distance` metres behind and `height` metres above the
// car, swinging round after it as it turns (rotationDamping) and rising and falling after it
// (heightDamping), and looks at a point `lookAtHeight` above the car. Put it on the object with the
// Camera; it follows after the frame's updates.
class FollowCamera : public Component {
public:
    ~FollowCamera() override;

    float distance = 6.5f;
    float height = 2.3f;
    // How quickly it catches up, per second.
    float heightDamping = 3;
    float rotationDamping = 3;
    float lookAtHeight = 1.0f;

    // Jumps behind the new target at once.
    void SetTarget(VehicleController* target);
    VehicleController* target() const { return target_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Follow(float blend);
    VehicleController* target_ = nullptr;
    float yaw_ = 0;
    float height_ = 0;
};

} // namespace rw

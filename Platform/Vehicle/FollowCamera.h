#pragma once

#include "Platform/Component.h"

namespace rw {

class VehicleController;

// The camera behind the player's car: it keeps `distance` metres behind and `height` metres above the
// car (high enough to show the roof and the road ahead), swinging round after it as it turns
// (rotationDamping: it lags a little in bends) and rising and falling after it (heightDamping), and
// looks at a point `lookAtHeight` above the road `lookAhead` metres in front of the car. Its Camera
// (on its object or a child) widens from `fieldOfView` standing to `maxFieldOfView` at
// `fullFieldOfViewSpeed` km/h. Put it on the object with the Camera; it follows after the frame's
// updates.
class FollowCamera : public Component {
public:
    ~FollowCamera() override;

    float distance = 6.2f;
    float height = 2.7f;
    // How quickly it catches up, per second.
    float heightDamping = 3;
    float rotationDamping = 2.5f;
    float lookAtHeight = 1.0f;
    float lookAhead = 4.0f;
    // Vertical, in degrees; 0 leaves the camera's own field of view alone.
    float fieldOfView = 58;
    float maxFieldOfView = 70;
    float fullFieldOfViewSpeed = 130;

    // Jumps behind the new target at once.
    void SetTarget(VehicleController* target);
    VehicleController* target() const { return target_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Follow(float blend);
    Ref<VehicleController> target_;
    float yaw_ = 0;
    float height_ = 0;
    float fov_ = 0;
};

} // namespace rw

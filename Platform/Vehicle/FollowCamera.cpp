/*
 * Keeps a camera behind a car by easing a stored yaw, height and field of view towards the car's,
 * then building position and rotation from them. SetTarget runs Follow with a blend of 1 to jump
 * there, and LateUpdate runs it with 0 to ease by the damping rates. The scene manager is told of
 * the camera in Awake and made to forget it when it goes.
 */
#include "Platform/Vehicle/FollowCamera.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Time.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"

#include <algorithm>
#include <cmath>

namespace rw {

static const auto followCameraRegistration =
    Reflect<FollowCamera>("FollowCamera")
        .Field("distance", &FollowCamera::distance)
        .Field("height", &FollowCamera::height)
        .Field("heightDamping", &FollowCamera::heightDamping)
        .Field("rotationDamping", &FollowCamera::rotationDamping)
        .Field("lookAtHeight", &FollowCamera::lookAtHeight)
        .Field("lookAhead", &FollowCamera::lookAhead)
        .Field("fieldOfView", &FollowCamera::fieldOfView)
        .Field("maxFieldOfView", &FollowCamera::maxFieldOfView)
        .Field("fullFieldOfViewSpeed", &FollowCamera::fullFieldOfViewSpeed);

namespace {
// From `from` towards `to` by the share `t`, the short way round, in degrees.
float LerpAngle(float from, float to, float t) {
    // From 350 to 10 the difference is -340, which becomes 20, so half way gives 360 rather than
    // 180. The result is not wrapped; fmod copes with a yaw that has grown past a full turn.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return from + delta * Mathf::Clamp01(t);
}
} // namespace

FollowCamera::~FollowCamera() {
    if (auto* manager = VehicleSceneManager::Find()) manager->Forget(this);
}

void FollowCamera::Awake() {
    VehicleSceneManager::Instance().AddCamera(this);
}

void FollowCamera::OnDestroy() {
    if (auto* manager = VehicleSceneManager::Find()) manager->Forget(this);
}

void FollowCamera::SetTarget(VehicleController* target) {
    target_ = target;
    // Clearing the target leaves the camera where it is.
    if (target_) Follow(1);
}

void FollowCamera::LateUpdate() {
    if (target_) Follow(0);
}

void FollowCamera::Follow(float blend) {
    const Transform& car = target_->transform();
    const Vector3 carPosition = car.position();
    const float dt = Time::deltaTime();
    // At 60 frames a second a rotationDamping of 2.5 closes about 4% of the remaining angle per
    // frame. The share is clamped, so a long frame reaches the car's yaw without overshooting.
    yaw_ = LerpAngle(yaw_, car.eulerAngles().y, blend > 0 ? blend : rotationDamping * dt);
    height_ = Mathf::Lerp(height_, carPosition.y + height, blend > 0 ? blend : heightDamping * dt);
    Vector3 position = carPosition - Quaternion::Euler(0, yaw_, 0) * Vector3::forward() * distance;
    // The height is eased separately, so it replaces the one taken from the car.
    position.y = height_;
    transform().SetPosition(position);
    const Vector3 ahead = Quaternion::Euler(0, yaw_, 0) * Vector3::forward() * lookAhead;
    const Vector3 look = carPosition + ahead + Vector3::up() * lookAtHeight - position;
    // A direction of almost no length gives no usable rotation, so the last one is kept.
    if (look.sqrMagnitude() > 1e-8f) transform().SetRotation(Quaternion::LookRotation(look));

    // Wider with speed, eased so that a gear change does not jolt it.
    if (fieldOfView > 0) {
        Camera* camera = gameObject().GetComponentInChildren<Camera>(true);
        if (!camera) return;
        const float share =
            fullFieldOfViewSpeed > 0 ? Mathf::Clamp01(target_->speed() / fullFieldOfViewSpeed) : 0;
        // A maximum below fieldOfView counts as equal to it, so speed never narrows the view. With
        // the defaults, 65 km/h is a share of 0.5 and gives 64 degrees.
        const float wanted = Mathf::Lerp(fieldOfView, std::max(maxFieldOfView, fieldOfView), share);
        // Zero means no width has been set yet, so the first one is taken whole instead of growing
        // from nothing.
        fov_ = blend > 0 || fov_ <= 0 ? wanted : Mathf::Lerp(fov_, wanted, 2.0f * dt);
        camera->fieldOfView = fov_;
    }
}

} // namespace rw

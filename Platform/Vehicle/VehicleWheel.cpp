#include "Platform/Vehicle/VehicleWheel.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Vehicle/WheelCollider.h"

namespace rw {

static const auto vehicleWheelRegistration = Reflect<VehicleWheel>("VehicleWheel")
                                                 .Field("wheelCollider", &VehicleWheel::wheelCollider)
                                                 .Field("camber", &VehicleWheel::camber);

void VehicleWheel::Start() {
    if (!wheelCollider) wheelCollider = gameObject().GetComponent<WheelCollider>();
    visual_ = transform().Find("wheel");
    if (visual_) {
        basePosition_ = visual_->localPosition();
        baseRotation_ = visual_->localRotation();
    }
    const Transform& car = transform().root();
    side_ = car.InverseTransformPoint(transform().position()).x < 0 ? -1.0f : 1.0f;
}

void VehicleWheel::LateUpdate() {
    if (!visual_ || !wheelCollider) return;
    const WheelCollider& w = *wheelCollider;
    visual_->SetLocalPosition({basePosition_.x, -w.suspensionLength(), basePosition_.z});
    // Lean the top of the wheel: about the forward axis, towards the car for negative camber.
    const float lean = -side_ * camber;
    visual_->SetLocalRotation(Quaternion::AngleAxis(w.steerAngle, Vector3::up()) *
                              Quaternion::AngleAxis(lean, Vector3::forward()) *
                              Quaternion::AngleAxis(w.rotationAngle(), Vector3::right()) * baseRotation_);
}

} // namespace rw

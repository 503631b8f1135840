#include "Scripts/Garage/MirelOrbitSpin.h"

#include "Platform/Reflection.h"
#include "Scripts/Garage/OrbitCamera.h"

namespace rw {

static const auto registration =
    Reflect<MirelOrbitSpin>("MirelOrbitSpin")
        .Operation("SpinToInitialPosition", &MirelOrbitSpin::SpinToInitialPosition)
        .Operation("SpinToWheels", &MirelOrbitSpin::SpinToWheels)
        .Operation("SpinToBodyPaint", &MirelOrbitSpin::SpinToBodyPaint)
        .Operation("SpinToSpoiler", &MirelOrbitSpin::SpinToSpoiler)
        .Operation("SpinToWindows", &MirelOrbitSpin::SpinToWindows);

void MirelOrbitSpin::Spin(float yaw, float pitch) {
    OrbitCamera* camera = OrbitCamera::instance;
    if (!camera) return;
    camera->MirelSpinOn = true;
    camera->MirelOrbitX = yaw;
    camera->MirelOrbitY = pitch;
}

} // namespace rw

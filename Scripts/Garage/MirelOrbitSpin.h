#pragma once

#include "Platform/Component.h"
#include "Scripts/Garage/OrbitCamera.h"

namespace rw {

// The garage's view buttons: each asks the orbit camera, if there is one, to swing to a fixed view
// of the car (yaw, pitch in degrees).
class MirelOrbitSpin : public Component {
public:
    void SpinToInitialPosition() { OrbitCamera::SwingTo(OrbitCamera::InitialYaw, OrbitCamera::InitialPitch); }
    void SpinToWheels() { OrbitCamera::SwingTo(-90, 4); }
    void SpinToBodyPaint() { OrbitCamera::SwingTo(37.343f, 10.796f); }
    void SpinToSpoiler() { OrbitCamera::SwingTo(-154.933f, 11.254f); }
    void SpinToWindows() { OrbitCamera::SwingTo(-44.004f, 17.521f); }
};

} // namespace rw

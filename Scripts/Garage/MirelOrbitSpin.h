#pragma once

#include "Platform/Component.h"

namespace rw {

// The garage's view buttons: each asks the orbit camera, if there is one, to swing to a fixed view
// of the car (yaw, pitch in degrees).
class MirelOrbitSpin : public Component {
public:
    void SpinToInitialPosition() { Spin(-33, 4); }
    void SpinToWheels() { Spin(-90, 4); }
    void SpinToBodyPaint() { Spin(37.343f, 10.796f); }
    void SpinToSpoiler() { Spin(-154.933f, 11.254f); }
    void SpinToWindows() { Spin(-44.004f, 17.521f); }

private:
    static void Spin(float yaw, float pitch);
};

} // namespace rw

/*
 * Spins an object by an angle scaled to the frame time, so the rate does not depend on the frame
 * rate.
 */
#include "Scripts/Garage/RotateWheelsSpeed.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"

namespace rw {

static const auto rotateWheelsSpeedRegistration =
    Reflect<RotateWheelsSpeed>("RotateWheelsSpeed").Field("speed", &RotateWheelsSpeed::speed);

void RotateWheelsSpeed::Update() {
    if (speed != 0) transform().Rotate({45.0f * speed * Time::deltaTime(), 0, 0});
}

} // namespace rw

#include "Platform/Vehicle/WheelCollider.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto registration = Reflect<WheelCollider>("WheelCollider")
                                     .Field("radius", &WheelCollider::radius)
                                     .Field("suspensionDistance", &WheelCollider::suspensionDistance)
                                     .Field("suspensionSpring", &WheelCollider::suspensionSpring)
                                     .Field("suspensionDamper", &WheelCollider::suspensionDamper)
                                     .Field("mass", &WheelCollider::mass)
                                     .Field("friction", &WheelCollider::friction);

} // namespace rw

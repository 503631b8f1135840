/*
 * Registers the wheel's tuning values by name, with their limits: the radius must be above zero,
 * while the other five may be zero but not negative. The torques, the steering angle and the
 * read-back state are not registered.
 */
#include "Platform/Vehicle/WheelCollider.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto wheelColliderRegistration =
    Reflect<WheelCollider>("WheelCollider")
        .Field("radius", &WheelCollider::radius, FieldLimits::Above(0))
        .Field("suspensionDistance", &WheelCollider::suspensionDistance, FieldLimits::AtLeast(0))
        .Field("suspensionSpring", &WheelCollider::suspensionSpring, FieldLimits::AtLeast(0))
        .Field("suspensionDamper", &WheelCollider::suspensionDamper, FieldLimits::AtLeast(0))
        .Field("mass", &WheelCollider::mass, FieldLimits::AtLeast(0))
        .Field("friction", &WheelCollider::friction, FieldLimits::AtLeast(0));

} // namespace rw

/*
 * Registers the light with reflection during static initialisation, so content can set its fields
 * by name; the light's kind goes under "lightType" because "type" in a component's description
 * names the component.
 */
#include "Platform/Rendering/Light.h"

namespace rw {

static const auto lightRegistration = Reflect<Light>("Light")
                                          .Field("lightType", &Light::type)
                                          .Field("color", &Light::color)
                                          .Field("intensity", &Light::intensity)
                                          .Field("range", &Light::range)
                                          .Field("spotAngle", &Light::spotAngle)
                                          .Field("cullingMask", &Light::cullingMask);

} // namespace rw

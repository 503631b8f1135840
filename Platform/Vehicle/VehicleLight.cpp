#include "Platform/Vehicle/VehicleLight.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/Light.h"

namespace rw {

static const auto registration = Reflect<VehicleLight>("VehicleLight")
                                     .Field("lightType", &VehicleLight::lightType)
                                     .Field("indicatorSide", &VehicleLight::indicatorSide)
                                     .Operation("SetOn", &VehicleLight::SetOn);

void VehicleLight::Awake() {
    const Light* light = gameObject().GetComponent<Light>();
    on_ = light && light->enabled();
}

void VehicleLight::SetOn(bool on) {
    on_ = on;
    if (Light* light = gameObject().GetComponent<Light>(); light && light->enabled() != on)
        light->SetEnabled(on);
}

} // namespace rw

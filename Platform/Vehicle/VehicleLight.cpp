#include "Platform/Vehicle/VehicleLight.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/Light.h"
#include "Platform/Rendering/MeshRenderer.h"

#include <algorithm>

namespace rw {

static const auto vehicleLightRegistration = Reflect<VehicleLight>("VehicleLight")
                                                 .Field("lightType", &VehicleLight::lightType)
                                                 .Field("indicatorSide", &VehicleLight::indicatorSide)
                                                 .Field("lamp", &VehicleLight::lamp)
                                                 .Operation("SetOn", &VehicleLight::SetOn);

void VehicleLight::Awake() {
    const Light* light = gameObject().GetComponent<Light>();
    on_ = light && light->enabled();
    if (!lamp.empty())
        if (Transform* part = transform().root().FindInDescendants(lamp))
            lamp_ = part->gameObject().GetComponent<MeshRenderer>();
    Glow();
}

void VehicleLight::SetOn(bool on) {
    if (on == on_) return;
    on_ = on;
    if (Light* light = gameObject().GetComponent<Light>(); light && light->enabled() != on)
        light->SetEnabled(on);
    Glow();
}

void VehicleLight::Glow() {
    if (!lamp_) return;
    const Light* light = gameObject().GetComponent<Light>();
    const Color colour = light ? light->color : Color::white();
    const float strength = on_ ? std::min(light ? light->intensity : 1.0f, 2.0f) : 0.0f;
    for (const auto& material : lamp_->materials())
        material->SetColor("_EmissionColor",
                           {colour.r * strength, colour.g * strength, colour.b * strength, 1});
}

} // namespace rw

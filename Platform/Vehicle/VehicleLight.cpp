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
    // Searched from the root, so the lamp may sit anywhere in the hierarchy, not just below this
    // light.
    if (!lamp.empty())
        if (Transform* part = transform().root().FindInDescendants(lamp))
            lamp_ = part->gameObject().GetComponent<MeshRenderer>();
    Glow();
}

void VehicleLight::SetOn(bool on) {
    // Repeated calls with the same value stop here, before any component lookup or material write.
    if (on == on_) return;
    on_ = on;
    if (Light* light = gameObject().GetComponent<Light>(); light && light->enabled() != on)
        light->SetEnabled(on);
    Glow();
}

void VehicleLight::Glow() {
    if (!lamp_) return;
    // Lights that share the lamp (a tail lamp's park and brake lights) show the strongest of them on.
    Color colour = Color::white();
    float strength = 0;
    for (const VehicleLight* other :
         transform().root().gameObject().GetComponentsInChildren<VehicleLight>(true)) {
        if (other->lamp_.get() != lamp_.get() || !other->on_) continue;
        const Light* light = other->gameObject().GetComponent<Light>();
        const float its = std::min(light ? light->intensity : 1.0f, 2.0f);
        if (its <= strength) continue;
        strength = its;
        colour = light ? light->color : Color::white();
    }
    for (const auto& material : lamp_->materials())
        material->SetColor("_EmissionColor",
                           {colour.r * strength, colour.g * strength, colour.b * strength, 1});
}

} // namespace rw

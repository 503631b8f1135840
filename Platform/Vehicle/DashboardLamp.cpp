/*
 * Colours a button's glow each frame according to Lit, which first asks the button whether it is
 * on. For indicator and hazard buttons it then looks at the active car's indicator lights, so that
 * the glow follows their blinking.
 */
#include "Platform/Vehicle/DashboardLamp.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Image.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleDashboardButton.h"
#include "Platform/Vehicle/VehicleLight.h"
#include "Platform/Vehicle/VehicleSceneManager.h"

namespace rw {

static const auto dashboardLampRegistration = Reflect<DashboardLamp>("DashboardLamp")
                                                  .Field("button", &DashboardLamp::button)
                                                  .Field("onColor", &DashboardLamp::onColor)
                                                  .Field("offColor", &DashboardLamp::offColor);

bool DashboardLamp::Lit() const {
    if (!button || !button->IsOn()) return false;
    const DashboardButtonType type = button->buttonType;
    const bool left = type == DashboardButtonType::LeftIndicator,
               right = type == DashboardButtonType::RightIndicator;
    if (!left && !right && type != DashboardButtonType::HazardLights) return true;
    const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    // With no active car there is nothing to blink with, so the glow stays steady.
    if (!car) return true;
    bool hasIndicators = false;
    for (const VehicleLight* light : car->AllLights()) {
        if (light->lightType != VehicleLight::LightType::Indicator) continue;
        const bool leftLight = light->indicatorSide == VehicleLight::IndicatorSide::Left;
        // The hazard button sets neither `left` nor `right`, so lights of both sides count for it.
        if ((left && !leftLight) || (right && leftLight)) continue;
        hasIndicators = true;
        if (light->isOn()) return true;
    }
    // Matching lights that are all dark mean the off half of a blink. Without a matching light the
    // glow is steady: a left button on a car with only right indicators stays lit.
    return !hasIndicators;
}

void DashboardLamp::LateUpdate() {
    if (auto* image = gameObject().GetComponent<Image>()) image->color = Lit() ? onColor : offColor;
}

} // namespace rw

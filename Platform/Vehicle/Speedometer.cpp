/*
 * Shows the active player vehicle's speed and gear on a dashboard. LateUpdate looks the car up
 * afresh each frame and passes its values to the static label functions, which keep no state.
 * Widgets left unset are skipped.
 */
#include "Platform/Vehicle/Speedometer.h"

#include "Platform/Reflection.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Platform/Vehicle/VehicleSettings.h"

#include <cmath>

namespace rw {

static const auto speedometerRegistration = Reflect<Speedometer>("Speedometer")
                                                .Field("speedText", &Speedometer::speedText)
                                                .Field("unitText", &Speedometer::unitText)
                                                .Field("gearText", &Speedometer::gearText)
                                                .Field("speedBar", &Speedometer::speedBar);

std::string Speedometer::UnitLabel() {
    return VehicleSettings::speedUnit == SpeedUnit::Mph ? "mph" : "km/h";
}

std::string Speedometer::SpeedLabel(float kmh) {
    // A speed that is not finite shows as 0, since rounding it has no defined result.
    const float shown = VehicleSettings::SpeedInUnit(std::isfinite(kmh) ? std::abs(kmh) : 0.0f);
    return std::to_string(std::lround(std::min(shown, 9999.0f)));
}

std::string Speedometer::GearLabel(const VehicleController* car) {
    // The null test comes first because the lines below read the car.
    if (!car || car->currentGear() == 0) return "N";
    if (car->currentGear() < 0) return "R";
    if (car->automaticGear && !car->semiAutomaticGear) return "D";
    return std::to_string(car->currentGear());
}

void Speedometer::LateUpdate() {
    const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    const float kmh = car ? car->speed() : 0.0f;
    if (speedText) speedText->text = SpeedLabel(kmh);
    if (unitText) unitText->text = UnitLabel();
    if (gearText) gearText->text = GearLabel(car);
    // The speed has no sign, so reversing fills the bar too: 90 of 180 km/h gives 0.5. A top speed
    // of 0 leaves it empty instead of dividing by zero.
    if (speedBar)
        speedBar->fillAmount = car && car->maxspeed > 0 ? Mathf::Clamp01(kmh / car->maxspeed) : 0.0f;
}

} // namespace rw

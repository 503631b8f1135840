/*
 * Publishes the controls as the shared instance through which the light rules exchange their flag,
 * and withdraws it on destruction.
 */
#include "Scripts/Rules/MobileControls.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto mobileControlsRegistration =
    Reflect<MobileControls>("MobileControls")
        .Extends<VehicleMobileControls>()
        .Field("BlackCanvasImage", &MobileControls::BlackCanvasImage)
        .Field("LightsOn", &MobileControls::LightsOn);

void MobileControls::Awake() {
    instance = this;
}

void MobileControls::OnDestroy() {
    // If newer controls have taken over the pointer, destroying the old ones must not clear it.
    if (instance == this) instance = nullptr;
}

} // namespace rw

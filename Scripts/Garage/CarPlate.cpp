#include "Scripts/Garage/CarPlate.h"

#include "Platform/Reflection.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/SavedState.h"

namespace rw {

static const auto carPlateRegistration =
    Reflect<CarPlate>("CarPlate").Field("CarPlatetxt", &CarPlate::CarPlatetxt);

void CarPlate::Start() {
    if (SavedState::drivername.Has() && CarPlatetxt) CarPlatetxt->text = SavedState::drivername.Get();
}

} // namespace rw

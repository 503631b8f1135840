/*
 * Copies the stored driver name into the plate's label once, at Start; a name stored later does
 * not change it.
 */
#include "Scripts/Garage/CarPlate.h"

#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Text.h"

namespace rw {

static const auto carPlateRegistration =
    Reflect<CarPlate>("CarPlate").Field("CarPlatetxt", &CarPlate::CarPlatetxt);

void CarPlate::Start() {
    if (PrefsStore::HasKey("drivername") && CarPlatetxt)
        CarPlatetxt->text = PrefsStore::GetString("drivername");
}

} // namespace rw

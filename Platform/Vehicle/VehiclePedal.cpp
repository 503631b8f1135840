/*
 * Registers the pedal with reflection as a HoldButton, with pressure as a field.
 */
#include "Platform/Vehicle/VehiclePedal.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto vehiclePedalRegistration =
    Reflect<VehiclePedal>("VehiclePedal").Extends<HoldButton>().Field("pressure", &VehiclePedal::pressure);

} // namespace rw

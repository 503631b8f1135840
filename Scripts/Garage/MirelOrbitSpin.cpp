/*
 * Registers the view buttons' operations so that they can be called by name; there are no fields
 * to register, as the angles are fixed in the code.
 */
#include "Scripts/Garage/MirelOrbitSpin.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto mirelOrbitSpinRegistration =
    Reflect<MirelOrbitSpin>("MirelOrbitSpin")
        .Operation("SpinToInitialPosition", &MirelOrbitSpin::SpinToInitialPosition)
        .Operation("SpinToWheels", &MirelOrbitSpin::SpinToWheels)
        .Operation("SpinToBodyPaint", &MirelOrbitSpin::SpinToBodyPaint)
        .Operation("SpinToSpoiler", &MirelOrbitSpin::SpinToSpoiler)
        .Operation("SpinToWindows", &MirelOrbitSpin::SpinToWindows);

} // namespace rw

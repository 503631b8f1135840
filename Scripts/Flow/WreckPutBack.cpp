#include "Scripts/Flow/WreckPutBack.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/SpawnLevel.h"

#include <cmath>

namespace rw {

static const auto wreckPutBackRegistration = Reflect<WreckPutBack>("WreckPutBack")
                                                 .Extends<Boundary>()
                                                 .Field("secondsToPutBack", &WreckPutBack::secondsToPutBack);

namespace {
// The car's up below this much of the world's up: on its side or its roof.
constexpr float UprightLeast = 0.3f;
// Held fast: the accelerator at least half down, and slower than this many km/h.
constexpr float PressedLeast = 0.5f, HeldKmh = 1.0f;
} // namespace

void WreckPutBack::FixedUpdate() {
    const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    if (!car || !car->canControl || !SpawnLevel::instance || SpawnLevel::instance->repositioningCar) {
        wreckedSeconds_ = 0;
        return;
    }
    const bool onItsSide = car->transform().up().y < UprightLeast;
    const bool heldFast = car->throttleInput >= PressedLeast && std::fabs(car->speed()) < HeldKmh;
    wreckedSeconds_ = onItsSide || heldFast ? wreckedSeconds_ + Time::fixedDeltaTime() : 0;
    if (wreckedSeconds_ < secondsToPutBack) return;
    wreckedSeconds_ = 0;
    BeginPutBack();
}

} // namespace rw

#include "Scripts/Flow/WreckPutBack.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/SpawnLevel.h"

namespace rw {

static const auto wreckPutBackRegistration = Reflect<WreckPutBack>("WreckPutBack")
                                                 .Extends<Boundary>()
                                                 .Field("secondsToPutBack", &WreckPutBack::secondsToPutBack);

namespace {
// Held fast: the accelerator at least half down, and slower than this many km/h.
constexpr float PressedLeast = 0.5f, HeldKmh = 1.0f;
} // namespace

void WreckPutBack::FixedUpdate() {
    const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    if (!car || !car->canControl || !SpawnLevel::instance || SpawnLevel::instance->repositioningCar) {
        wreckedSeconds_ = 0;
        return;
    }
    const bool heldFast = car->throttleInput >= PressedLeast && car->speed() < HeldKmh;
    wreckedSeconds_ = car->overturned() || heldFast ? wreckedSeconds_ + Time::fixedDeltaTime() : 0;
    if (wreckedSeconds_ < secondsToPutBack) return;
    wreckedSeconds_ = 0;
    BeginPutBack();
}

} // namespace rw

#include "Scripts/Flow/WreckPutBack.h"

#include "Platform/GameObject.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/LevelFinish.h"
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
    const bool finished = LevelFinish::instance && LevelFinish::instance->levelFinishedShown();
    if (!car || !car->canControl || !SpawnLevel::instance || SpawnLevel::instance->repositioningCar ||
        finished) {
        wreckedSeconds_ = 0;
        return;
    }
    // The level itself holds the car still at times (a police checkup): that is not being held fast.
    const Rigidbody* body = car->rigidbody();
    const bool heldByTheLevel = !body || body->isKinematic || body->constraints != RigidbodyConstraints::None;
    const bool heldFast = !heldByTheLevel && car->throttleInput >= PressedLeast && car->speed() < HeldKmh;
    wreckedSeconds_ = car->overturned() || heldFast ? wreckedSeconds_ + Time::fixedDeltaTime() : 0;
    if (wreckedSeconds_ < secondsToPutBack) return;
    wreckedSeconds_ = 0;
    BeginPutBack();
}

} // namespace rw

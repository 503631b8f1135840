#include "Scripts/Flow/RetryPrompt.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Flow/SpawnLevel.h"

namespace rw {

static const auto retryPromptRegistration = Reflect<RetryPrompt>("RetryPrompt")
                                                .Field("Prompt", &RetryPrompt::Prompt)
                                                .Field("secondsToPrompt", &RetryPrompt::secondsToPrompt)
                                                .Operation("Retry", &RetryPrompt::Retry);

namespace {
// km/h below which the car stands still, and above which it drives on.
constexpr float StandingKmh = 1.0f, DrivingKmh = 3.0f;
// Metres from the start within which a car standing still has not set off yet.
constexpr float StartRadius = 5.0f;
} // namespace

void RetryPrompt::FixedUpdate() {
    if (!Prompt) return;
    const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    const SpawnLevel* spawner = SpawnLevel::instance;
    const bool finished = LevelFinish::instance && LevelFinish::instance->levelFinishedShown();
    if (!car || !car->canControl || !spawner || spawner->repositioningCar || finished) {
        stuckSeconds_ = 0;
        if (finished) Prompt->SetActive(false);
        return;
    }
    const float speed = car->speed();
    const bool upright = !car->overturned();
    const Vector3 at = car->transform().position();
    const bool atStart = spawner->SpawnPoint &&
                         Vector3::Distance(at, spawner->SpawnPoint->transform().position()) < StartRadius;
    const bool stuck = !upright || (speed < StandingKmh && !atStart);
    stuckSeconds_ = stuck ? stuckSeconds_ + Time::fixedDeltaTime() : 0;
    if (stuckSeconds_ >= secondsToPrompt)
        Prompt->SetActive(true);
    else if (upright && speed > DrivingKmh)
        Prompt->SetActive(false);
}

void RetryPrompt::Retry() {
    if (LevelFinish::instance) LevelFinish::instance->RestartLevel();
}

} // namespace rw

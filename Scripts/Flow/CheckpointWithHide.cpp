#include "Scripts/Flow/CheckpointWithHide.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Vehicle/NetworkSync.h"
#include "Scripts/Flow/LevelFinish.h"

namespace rw {

static const auto checkpointWithHideRegistration =
    Reflect<CheckpointWithHide>("CheckpointWithHide")
        .Field("rayObj", &CheckpointWithHide::rayObj)
        .Field("consumeObj", &CheckpointWithHide::consumeObj)
        .Field("hudMeterObj", &CheckpointWithHide::hudMeterObj)
        .Field("CheckpointSound", &CheckpointWithHide::CheckpointSound)
        .Field("donthide", &CheckpointWithHide::donthide)
        .Operation("DelayShowHud", &CheckpointWithHide::DelayShowHud)
        .Operation("hideThis", &CheckpointWithHide::hideThis);

namespace {
constexpr float HideDelay = 0.35f;
}

void CheckpointWithHide::Start() {
    gameObject().SetActive(false);
}

void CheckpointWithHide::DelayShowHud() {
    if (hudMeterObj) hudMeterObj->SetActive(true);
}

void CheckpointWithHide::hideThis() {
    gameObject().SetActive(false);
}

void CheckpointWithHide::OnTriggerEnter(GameObject& other) {
    // The entering body is reported as the car's root, which carries the network add-on online; another
    // player's car passing the gate does not advance the local player's checkpoints.
    if (!other.CompareTag("PlayerCar") || NetworkSync::OfAnotherPlayer(other)) return;
    Pass();
}

void CheckpointWithHide::Pass() {
    if (CheckpointSound) CheckpointSound->SetActive(true);
    if (!donthide) Invoke("hideThis", HideDelay);
    if (LevelFinish::instance) LevelFinish::instance->ShowNextCheckpoint();
}

} // namespace rw

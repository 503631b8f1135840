#include "Scripts/Rules/OnCarCameraFinish.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Flow/SpawnLevel.h"
#include "Scripts/Garage/CarCustomization.h"

namespace rw {

static const auto onCarCameraFinishRegistration =
    Reflect<OnCarCameraFinish>("OnCarCameraFinish")
        .Operation("FinishCarCameraAnim", &OnCarCameraFinish::FinishCarCameraAnim);

void OnCarCameraFinish::FinishCarCameraAnim() {
    if (SpawnLevel::instance) SpawnLevel::instance->StartLevel();
    if (LevelFinish::instance) LevelFinish::instance->ShowFirstCheckpoint();
    if (CarCustomization* applier = CarCustomization::instance; applier && applier->RealisticSoundObj)
        applier->RealisticSoundObj->SetActive(true);
    gameObject().SetActive(false);
}

} // namespace rw

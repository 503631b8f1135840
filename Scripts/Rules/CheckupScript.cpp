/*
 * Turns one trigger entry into a held car and a change of view: motion is cleared, the controls
 * are neutralised, the body is frozen and placed, the spawner is asked for the release, and then
 * the scene objects are swapped. The zone disables itself last, so a later entry does not restart
 * the sequence.
 */
#include "Scripts/Rules/CheckupScript.h"

#include "Platform/GameObject.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Reflection.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/SpawnLevel.h"

namespace rw {

static const auto checkupScriptRegistration = Reflect<CheckupScript>("CheckupScript")
                                                  .Field("KartCam", &CheckupScript::KartCam)
                                                  .Field("KartCanvas", &CheckupScript::KartCanvas)
                                                  .Field("CameraToShow", &CheckupScript::CameraToShow)
                                                  .Field("ObjectToShow", &CheckupScript::ObjectToShow)
                                                  .Field("ObjectToHide", &CheckupScript::ObjectToHide)
                                                  .Field("ObjectToHide1", &CheckupScript::ObjectToHide1);

namespace {
// The car stands this far above the zone's origin while it is held.
constexpr Vector3 HoldAbove{0, 0.7f, 0};
} // namespace

void CheckupScript::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    // The car held is the player's car as the vehicle package knows it, whatever body touched the zone.
    VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    // Leaving before anything has changed keeps the zone active, so a later entry can still start
    // the checkup.
    if (!car) return;

    Rigidbody* body = car->rigidbody();
    // A car without a body is still parked and the views still change; only the steps on the body
    // are skipped.
    if (body) {
        // Speed and spin are cleared before the freeze, so no old motion is left to resume when it
        // is lifted.
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
    }
    car->throttleInput = 0;
    car->brakeInput = 0;
    car->steerInput = 0;
    car->handbrakeInput = 1;
    car->KillEngine();
    if (body) body->SetConstraints(RigidbodyConstraints::FreezeAll);
    // Moved through the transform, since the frozen body will not be carried there by the physics.
    // A zone at height 2 puts the car's origin at 2.7.
    car->transform().SetPosition(transform().position() + HoldAbove);
    if (SpawnLevel::instance) SpawnLevel::instance->ResetRigidbodyDelayed();

    SetShown(KartCam, false);
    SetShown(KartCanvas, false);
    SetShown(CameraToShow, true);
    SetShown(ObjectToShow, true);
    SetShown(ObjectToHide, false);
    SetShown(ObjectToHide1, false);

    gameObject().SetActive(false);
}

} // namespace rw

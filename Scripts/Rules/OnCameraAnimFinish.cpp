#include "Scripts/Rules/OnCameraAnimFinish.h"

#include "Platform/GameObject.h"
#include "Platform/Physics/HeightFog.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto onCameraAnimFinishRegistration =
    Reflect<OnCameraAnimFinish>("OnCameraAnimFinish")
        .Field("CarCameraAnim", &OnCameraAnimFinish::CarCameraAnim)
        .Field("KartCanvas", &OnCameraAnimFinish::KartCanvas)
        .Field("withRestartEngine", &OnCameraAnimFinish::withRestartEngine)
        .Field("withCanvasShow", &OnCameraAnimFinish::withCanvasShow)
        .Field("ObjToHide", &OnCameraAnimFinish::ObjToHide)
        .Field("ObjToHide1", &OnCameraAnimFinish::ObjToHide1)
        .Operation("FinishCameraAnim", &OnCameraAnimFinish::FinishCameraAnim)
        .Operation("Passpolice", &OnCameraAnimFinish::Passpolice);

void OnCameraAnimFinish::FinishCameraAnim() {
    if (CarCameraAnim) {
        // The next camera comes on before this object goes off at the end, so the handover leaves
        // no gap between them.
        CarCameraAnim->SetActive(true);
        // The fog follows the camera that takes over; a level without the fog object skips this.
        Transform* first = CarCameraAnim->transform().GetChild(0);
        // Without a first child, or without a Camera on it, this is null and the fog keeps the
        // camera it had.
        Camera* eye = first ? first->gameObject().GetComponent<Camera>() : nullptr;
        if (GameObject* fog = GameObject::Find("Height Fog Global"))
            if (auto* heightFog = fog->GetComponent<HeightFog>(); heightFog && eye) heightFog->camera = eye;
    }
    if (KartCanvas && withCanvasShow) KartCanvas->SetActive(true);
    // Brings back an engine that was killed for the scene, as CheckupScript does on stopping the
    // car; without the flag the engine is left as it is.
    if (withRestartEngine)
        if (VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle)
            car->StartEngine(true);
    if (ObjToHide) ObjToHide->SetActive(false);
    if (ObjToHide1) ObjToHide1->SetActive(false);
    gameObject().SetActive(false);
}

void OnCameraAnimFinish::Passpolice() {
    if (Warnings* hub = Warnings::instance) hub->Show("police", Verdict::Pass);
}

} // namespace rw

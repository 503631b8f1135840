#include "Scripts/Rules/TrafficLightCue.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Image.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Rules/TrafficLightManager.h"

namespace rw {

static const auto trafficLightCueRegistration = Reflect<TrafficLightCue>("TrafficLightCue")
                                                    .Field("Cue", &TrafficLightCue::Cue)
                                                    .Field("RedLamp", &TrafficLightCue::RedLamp)
                                                    .Field("GreenLamp", &TrafficLightCue::GreenLamp)
                                                    .Field("reach", &TrafficLightCue::reach);

namespace {
constexpr Color RedLit{1, 0.15f, 0.1f, 1}, GreenLit{0.2f, 1, 0.35f, 1}, Unlit{0.25f, 0.25f, 0.28f, 1};
} // namespace

void TrafficLightCue::Start() {
    junctions_ = GameObject::FindObjectsOfType<TrafficLightManager>(true);
}

void TrafficLightCue::Update() {
    const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    // The nearest light ahead that judges the player's lane (the one with a red-light zone).
    const TrafficLight* nearest = nullptr;
    float nearestMetres = reach;
    if (car) {
        const Vector3 at = car->transform().position(), ahead = car->transform().forward();
        for (const TrafficLightManager* junction : junctions_) {
            if (!Engine::Current().Alive(junction) || !junction->isActiveAndEnabled()) continue;
            for (const TrafficLight& light : junction->TrafficLightz) {
                if (!light.FailedTraffic || !light.RedLight) continue;
                Vector3 apart = light.RedLight->transform().position() - at;
                apart.y = 0;
                const float metres = apart.magnitude();
                if (Vector3::Dot(apart, ahead) <= 0 || metres >= nearestMetres) continue;
                nearest = &light;
                nearestMetres = metres;
            }
        }
    }
    if (Cue && Cue->activeSelf() != (nearest != nullptr)) Cue->SetActive(nearest != nullptr);
    if (!nearest) return;
    const bool red = nearest->RedLight->activeSelf();
    const bool green = nearest->GreenLight && nearest->GreenLight->activeSelf();
    Tint(RedLamp, red ? RedLit : Unlit);
    Tint(GreenLamp, green ? GreenLit : Unlit);
}

} // namespace rw

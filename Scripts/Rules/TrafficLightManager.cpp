#include "Scripts/Rules/TrafficLightManager.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto trafficLightManagerRegistration =
    Reflect<TrafficLightManager>("TrafficLightManager")
        .Field("currentLightsNbr", &TrafficLightManager::currentLightsNbr)
        .Field("waitingTime", &TrafficLightManager::waitingTime)
        .Field("delayedStartTime", &TrafficLightManager::delayedStartTime)
        .Field("TrafficLightz", &TrafficLightManager::TrafficLightz)
        .Operation("SwitchLights", &TrafficLightManager::SwitchLights);

namespace {
// Local heights of a blocker: standing in the traffic cars' path, and sunk below the road.
constexpr float BlockerRaised = -2.45f;
constexpr float BlockerSunk = -10.0f;

void SetLocalHeight(GameObject& object, float height) {
    Vector3 local = object.transform().localPosition();
    local.y = height;
    object.transform().SetLocalPosition(local);
}
} // namespace

void TrafficLightManager::Start() {
    for (const TrafficLight& light : TrafficLightz) {
        if (!light.RedLight) return;
        light.RedLight->SetActive(true);
        if (!light.GreenLight) return;
        light.GreenLight->SetActive(false);
    }
    // The string is the name registered for the operation above, so the two have to change
    // together.
    InvokeRepeating("SwitchLights", delayedStartTime, waitingTime);
}

void TrafficLightManager::SwitchLights() {
    const int count = static_cast<int>(TrafficLightz.size());
    // With no lights the index would become 0 and reach into an empty list further down.
    if (count == 0) return;
    for (const TrafficLight& light : TrafficLightz) {
        if (!light.AiCarBlocker || !light.RedLight || !light.GreenLight) return;
        SetLocalHeight(*light.AiCarBlocker, BlockerRaised);
        light.RedLight->SetActive(true);
        light.GreenLight->SetActive(false);
        if (light.FailedTraffic) light.FailedTraffic->SetActive(true);
    }
    // An index set out of range in the level starts over at the first light.
    currentLightsNbr = currentLightsNbr >= 0 && currentLightsNbr < count - 1 ? currentLightsNbr + 1 : 0;
    // The index has already advanced, so with three lights and a starting value of 0 the greens
    // run 1, 2, 0; a single light stays at 0.
    const TrafficLight& green = TrafficLightz[static_cast<std::size_t>(currentLightsNbr)];
    green.GreenLight->SetActive(true);
    green.RedLight->SetActive(false);
    SetLocalHeight(*green.AiCarBlocker, BlockerSunk);
    if (green.FailedTraffic) green.FailedTraffic->SetActive(false);
}

} // namespace rw

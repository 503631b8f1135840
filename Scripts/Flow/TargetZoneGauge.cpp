#include "Scripts/Flow/TargetZoneGauge.h"

#include "Platform/GameObject.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UiRect.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/LevelFinish.h"

#include <cmath>
#include <string>

namespace rw {

static const auto targetZoneGaugeRegistration = Reflect<TargetZoneGauge>("TargetZoneGauge")
                                                    .Field("Marker", &TargetZoneGauge::Marker)
                                                    .Field("Distance", &TargetZoneGauge::Distance)
                                                    .Field("Zone", &TargetZoneGauge::Zone)
                                                    .Field("metresShown", &TargetZoneGauge::metresShown);

void TargetZoneGauge::Update() {
    const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    const LevelFinish* finish = LevelFinish::instance;
    if (!car || !finish || metresShown <= 0) return;
    // The zone's length along the road: its box's depth, on the zone or the object holding it.
    const BoxCollider* box = finish->gameObject().GetComponentInParent<BoxCollider>();
    const float length = box ? std::abs(box->size.z * finish->transform().lossyScale().z) : 0;
    Vector3 apart = car->transform().position() - finish->transform().position();
    apart.y = 0;
    const float metres = apart.magnitude();
    const float left = metres - length / 2; // metres to the zone's near edge
    // The bar from its foot (metresShown away) up to the zone's band at its top.
    const float band = Mathf::Clamp01(length / (metresShown + length));
    const float at = left > 0 ? (1 - band) * (1 - Mathf::Clamp01(left / metresShown)) : 1 - band / 2;
    if (Zone)
        if (auto* rect = Zone->GetComponent<UiRect>()) rect->anchorMin.y = 1 - band;
    if (Marker)
        if (auto* rect = Marker->GetComponent<UiRect>()) rect->anchorMin.y = rect->anchorMax.y = at;
    if (Distance) Distance->text = left <= 0 ? "IN THE ZONE" : std::to_string(std::lround(left)) + " m";
}

} // namespace rw

#include "Scripts/Rules/FirstTimePointer.h"

#include "Platform/Driving/DrivingRoute.h"
#include "Platform/GameObject.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Rules/Warnings.h"

#include <vector>

namespace rw {

static const auto firstTimePointerRegistration = Reflect<FirstTimePointer>("FirstTimePointer")
                                                     .Field("pointsAt", &FirstTimePointer::pointsAt)
                                                     .Field("Pointer", &FirstTimePointer::Pointer);

namespace {

// The indicator is shown this far before the turn it is needed for, metres.
constexpr float IndicatorLead = 35;
// Driving off: faster than this, km/h.
constexpr float DrivingOff = 5;

const RoutePoint* FirstTurnToSignal() {
    const DrivingRoute* route = GameObject::FindObjectOfType<DrivingRoute>();
    if (!route) return nullptr;
    std::vector<RoutePoint*> points;
    route->Points(DrivingStyle::Good, points);
    for (const RoutePoint* point : points)
        if (point->action == RouteAction::IndicatorLeft || point->action == RouteAction::IndicatorRight)
            return point;
    return nullptr;
}

} // namespace

void FirstTimePointer::Start() {
    // Found once: a frame of driving looks nothing up.
    if (pointsAt == PointerFor::Indicator) turn_ = FirstTurnToSignal();
}

bool FirstTimePointer::Needed() {
    const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    if (!car || !car->canControl) return false;
    // The level is over: nothing is needed any more.
    if (LevelFinish::instance && LevelFinish::instance->levelFinishedShown()) {
        done_ = true;
        return false;
    }
    switch (pointsAt) {
    case PointerFor::SeatBelt:
        done_ = !Warnings::instance || Warnings::instance->SeatBeltOn;
        break;
    case PointerFor::Gas:
        done_ = car->speed() > DrivingOff;
        break;
    case PointerFor::Indicator: {
        const RoutePoint* turn = turn_;
        if (!turn) {
            done_ = true;
            break;
        }
        const float distance = Vector3::Distance(car->transform().position(), turn->transform().position());
        done_ = car->indicatorsOn != IndicatorsOn::Off || distance < turn->radius;
        return !done_ && distance < IndicatorLead;
    }
    }
    return !done_;
}

void FirstTimePointer::Update() {
    const bool shown = !done_ && Needed();
    if (Pointer && Pointer->activeSelf() != shown) Pointer->SetActive(shown);
}

} // namespace rw

#include "Platform/Driving/DrivingRoute.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto pointRegistration = Reflect<RoutePoint>("RoutePoint")
                                          .Field("targetSpeed", &RoutePoint::targetSpeed)
                                          .Field("action", &RoutePoint::action)
                                          .Field("seconds", &RoutePoint::seconds)
                                          .Field("button", &RoutePoint::button)
                                          .Field("radius", &RoutePoint::radius);
static const auto routeRegistration = Reflect<DrivingRoute>("DrivingRoute");

std::vector<RoutePoint*> DrivingRoute::Points() const {
    std::vector<RoutePoint*> points;
    for (Transform* child : transform().children())
        if (auto* p = child->gameObject().GetComponent<RoutePoint>()) points.push_back(p);
    return points;
}

} // namespace rw

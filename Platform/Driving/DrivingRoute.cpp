/*
 * Registers route points and routes for reflection, and picks from a route's child objects the
 * points that a driver of the given style heads for.
 */
#include "Platform/Driving/DrivingRoute.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto pointRegistration = Reflect<RoutePoint>("RoutePoint")
                                          .Field("targetSpeed", &RoutePoint::targetSpeed)
                                          .Field("action", &RoutePoint::action)
                                          .Field("seconds", &RoutePoint::seconds)
                                          .Field("button", &RoutePoint::button)
                                          .Field("radius", &RoutePoint::radius)
                                          .Field("drivers", &RoutePoint::drivers);
static const auto routeRegistration = Reflect<DrivingRoute>("DrivingRoute");

bool RoutePoint::IsFor(DrivingStyle style) const {
    switch (drivers) {
    case RouteDrivers::GoodOnly:
        return style == DrivingStyle::Good;
    case RouteDrivers::RecklessOnly:
        return style == DrivingStyle::Reckless;
    case RouteDrivers::Every:
        break;
    }
    return true;
}

// Only direct children are looked at, and a child without a RoutePoint is skipped. With children
// marked Every, GoodOnly and RecklessOnly, the good style gets the first and second, the reckless
// style the first and third, so an index into the result has a meaning for one style only.
void DrivingRoute::Points(DrivingStyle style, std::vector<RoutePoint*>& points) const {
    points.clear();
    for (Transform* child : transform().children())
        if (auto* p = child->gameObject().GetComponent<RoutePoint>(); p && p->IsFor(style))
            points.push_back(p);
}

} // namespace rw

/*
 * Turns a list of route steps, gathered in any order, into the scene's Route object. ApplyDetours
 * splits and adds steps, SlowDownBefore caps speeds, and RouteObject sorts the result and writes
 * it out. SlowDownBefore has to follow ApplyDetours if the points added for the detours are to be
 * capped too.
 */
#include "Content/Generator/Route.h"

#include <algorithm>

namespace scenegen {
namespace {

J RoutePointAt(const std::string& name, const RoadPlace& place, const RouteStep& step) {
    J point = {{"type", "RoutePoint"}, {"targetSpeed", step.speed}};
    // Copied after the defaults, so a key in `extra` replaces `type` or `targetSpeed`.
    for (const auto& [key, value] : step.extra.items()) point[key] = value;
    if (step.drivers != "Every") point["drivers"] = step.drivers;
    const Point at = Beside(place, step.side);
    const Vec3 where = step.exact.value_or(Vec3{at.x, 0, at.z});
    return {{"name", name}, {"position", RVec(where.x, where.y, where.z)}, {"components", J::array({point})}};
}

} // namespace

void ApplyDetours(std::vector<RouteStep>& route, const std::vector<Detour>& detours, double speed) {
    std::vector<RouteStep> out;
    for (const RouteStep& step : route) {
        const auto detour = std::find_if(detours.begin(), detours.end(), [&](const Detour& d) {
            return step.at >= d.from && step.at <= d.to;
        });
        // A step already meant for one kind of driver is not split again.
        if (detour == detours.end() || step.drivers != "Every") {
            out.push_back(step);
            continue;
        }
        RouteStep careful = step, straight = step;
        careful.side = detour->side;
        careful.drivers = "GoodOnly";
        straight.drivers = "RecklessOnly";
        out.push_back(careful);
        out.push_back(straight);
    }
    // A detour from 80 to 115 gets points at 80, 90, 100 and 110; its end gets one only when the
    // length is a multiple of 10.
    for (const Detour& d : detours)
        for (double at = d.from; at <= d.to; at += 10)
            out.push_back({at, speed, J::object(), d.side, "GoodOnly"});
    route = std::move(out);
}

void SlowDownBefore(std::vector<RouteStep>& route, const std::vector<double>& stretchEnds, double speed) {
    // An end at 95 caps the steps after 70 and up to 98; a step that is already slower keeps its
    // speed.
    for (auto& w : route)
        for (double end : stretchEnds)
            if (w.at > end - 25 && w.at <= end + 3) w.speed = std::min(w.speed, speed);
}

J RouteObject(std::vector<RouteStep> route, const std::function<RoadPlace(double)>& place) {
    // Stable, so steps at the same distance keep the order they were added in. The points are
    // numbered after this, so their names follow the road.
    std::stable_sort(route.begin(), route.end(),
                     [](const RouteStep& a, const RouteStep& b) { return a.at < b.at; });
    J points = J::array();
    for (std::size_t i = 0; i < route.size(); ++i)
        points.push_back(RoutePointAt("Point" + std::to_string(i + 1), place(route[i].at), route[i]));
    return {{"name", "Route"}, {"components", J::array({{{"type", "DrivingRoute"}}})}, {"children", points}};
}

} // namespace scenegen

// The scripted driver's route: points along a road, each with the speed to drive there and what a
// driver does on reaching it.
#pragma once

#include "Content/Generator/Road.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace scenegen {

// A point of the route, `at` metres along the road and `side` metres right of its centre line, for
// the drivers named ("Every", "GoodOnly", "RecklessOnly"); `extra` holds the point's action.
struct RouteStep {
    double at;
    double speed;
    J extra;
    double side = 0;
    std::string drivers = "Every";
    // Where the point stands when it is off the ground (round a loop): `at` then only orders it.
    std::optional<Vec3> exact = std::nullopt;
};

// A stretch the careful driver drives `side` metres off the centre line (into a checkup lane, round
// road works or fallen rocks) while the reckless one keeps straight on.
struct Detour {
    double from, to, side;
};

// Splits the steps inside each detour into the careful driver's, moved aside, and the reckless
// driver's, on the centre line; the careful driver also gets a point every 10 m of the detour,
// driven at `speed`.
void ApplyDetours(std::vector<RouteStep>& route, const std::vector<Detour>& detours, double speed);

// Caps at `speed` the steps of the 25 m up to the end of each slow stretch (and 3 m past it).
void SlowDownBefore(std::vector<RouteStep>& route, const std::vector<double>& stretchEnds, double speed);

// The scene's "Route" object: its points in order along the road, each where `place` puts its
// distance.
J RouteObject(std::vector<RouteStep> route, const std::function<RoadPlace(double)>& place);

} // namespace scenegen

// Traffic cars and the paths they drive: waypoints a car follows in turn, and the car itself, which
// stops while anything stands in front of it.
#pragma once

#include "Content/Generator/Road.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace scenegen {

// The lane of a lesson's traffic car: beside the road, left of it, from the rule's place 150 m on.
struct TrafficLane {
    double side, from, to, width;
};
TrafficLane TrafficLaneOf(const J& rule, double roadWidth);

// A "TrafficPath" of waypoints at the places, their ids `id` + "_" + their index; their references
// are added to `refs` in order.
J TrafficPath(const std::string& id, const std::vector<RoadPlace>& places, J& refs);

// A traffic car of the model ("traffic/hatch_blue") standing at `where`, driving through the
// waypoints at `speed` metres a second, round and round. Its wheels turn at the model's wheel
// places, their ids `id` + "_" + their index.
J TrafficCar(const std::string& id, const std::string& model, const RoadPlace& where, const J& waypoints,
             double speed, const std::filesystem::path& models);

// What a traffic light shows on its post, in the post's frame (its front along the road that comes
// to it): the signal head turned to the traffic, its red lamp (id `red`) above its green one (id
// `green`).
J SignalHead(const std::string& red, const std::string& green);

// The invisible blocker of a traffic light at `position`, `size` across, tagged as a car: a traffic car
// whose detector meets it stops. Kept below the road, it stops nothing else.
J AiCarBlocker(const std::string& id, J position, J size);

// A closed path through the corners in turn, each corner rounded off by a curve that leaves the
// straight `radius` metres before it and joins the next one as far after it: `PlacesPerCorner`
// places a corner, in order, the middle one nearest the corner (on it where the path runs straight on).
constexpr std::size_t PlacesPerCorner = 7;
std::vector<RoadPlace> RoundedLoop(const std::vector<Point>& corners, double radius);

} // namespace scenegen

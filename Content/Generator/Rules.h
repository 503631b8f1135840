// The traffic rules a lesson places along its road: the zones that judge the car, what the player
// sees there (signs, lights, checkups, hazards) and what the careful driver of the route does.
#pragma once

#include "Content/Generator/Route.h"
#include "Content/Generator/Scenery.h"

#include <filesystem>
#include <vector>

namespace scenegen {

// What a lesson's rules add to it, along its road.
struct LessonPieces {
    std::vector<Point> road;
    double width = 10;
    double speed = 35;            // km/h, between the rules
    std::filesystem::path models; // the folder of the models, for the wheel places of cars
    J zones = J::array();         // the judging zones ("Rules")
    J props = J::array();         // what stands for them in the world ("Signs")
    std::vector<RouteStep> route;
    std::vector<double> slowStretches; // ends of the stretches driven at 20 km/h
    std::vector<Detour> detours;
    std::vector<ClearStrip> clearStrips; // ground the roadside scenery keeps clear of (side roads, lanes)
    std::string ground = "Grass";        // the material of the place's ground

    RoadPlace At(double distance) const { return PlaceAlong(road, distance); }
};

class RuleKinds;

// Adds one rule of a lesson's description ({"kind": ..., "at": ...}, with "junction": true a side
// road crossing just past it): what its kind's row of the table places, and what the kind's builder
// makes beside it (a checkup, a train, a herd of deer). A kind the table does not have, or a rule
// without the distances its kind needs, is an error.
void AddRule(const J& rule, const RuleKinds& kinds, LessonPieces& lesson);

} // namespace scenegen

#include "Content/Generator/Lesson.h"

#include "Content/Generator/DrivingScene.h"
#include "Content/Generator/GarageScreen.h"
#include "Content/Generator/Place.h"
#include "Content/Generator/RuleKinds.h"
#include "Content/Generator/Rules.h"
#include "Content/Generator/Scenery.h"
#include "Content/Generator/UiElements.h"
#include "Content/Generator/Zones.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace scenegen {

std::string SceneName(const J& lesson) {
    return lesson.contains("scene") ? lesson["scene"].get<std::string>()
                                    : "Level" + std::to_string(lesson.at("number").get<int>());
}

namespace {

// What a lesson may hold: far more than any lesson needs, little enough that its scene is made in a
// moment.
constexpr std::size_t MostRoadPoints = 100;
constexpr double FarthestRoadPoint = 10000; // metres from the origin, along x and along z
constexpr double LongestRoad = 20000;       // metres
constexpr double WidestRoad = 50;           // metres
constexpr std::size_t MostCheckpoints = 50;

// A number of metres as the errors give it.
std::string Metres(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", v);
    return text;
}

// The lesson's field `key`, which must be a number.
double NumberField(const J& lesson, const std::string& name, const char* key) {
    const auto field = lesson.find(key);
    if (field == lesson.end() || !field->is_number() || !std::isfinite(field->get<double>()))
        throw std::runtime_error(name + ": \"" + key + "\" must be a number");
    return field->get<double>();
}

// The lesson's road, checked point by point.
std::vector<Point> CheckedRoad(const J& lesson, const std::string& name) {
    const auto road = lesson.find("road");
    if (road == lesson.end() || !road->is_array() || road->size() < 2 || road->size() > MostRoadPoints)
        throw std::runtime_error(name + ": \"road\" must be a list of 2 to " +
                                 std::to_string(MostRoadPoints) + " points");
    std::vector<Point> points;
    for (const J& p : *road) {
        const auto inRange = [](const J& v) {
            return v.is_number() && std::fabs(v.get<double>()) <= FarthestRoadPoint;
        };
        if (!p.is_array() || p.size() != 2 || !inRange(p[0]) || !inRange(p[1]))
            throw std::runtime_error(name + ": road point " + std::to_string(points.size() + 1) +
                                     " must be [x, z], each from -" + Metres(FarthestRoadPoint) + " m to " +
                                     Metres(FarthestRoadPoint) + " m");
        points.push_back({p[0].get<double>(), p[1].get<double>()});
        if (points.size() > 1 && Length(points[points.size() - 2], points.back()) == 0)
            throw std::runtime_error(name + ": road points " + std::to_string(points.size() - 1) + " and " +
                                     std::to_string(points.size()) + " stand at the same place");
    }
    return points;
}

// The camera of a lesson's loading picture (tools/loading-pictures.sh renders what it sees), kept
// inactive: where the lesson's "loadingView" puts it, {"from": [x, y, z], "at": [x, y, z]}, else
// high behind the start looking along the road.
J LoadingView(const J& lesson, const std::vector<Point>& road) {
    Vec3 from, at;
    if (lesson.contains("loadingView")) {
        const J& view = lesson["loadingView"];
        auto point = [&](const char* key) {
            const J& p = view.is_object() ? view.value(key, J()) : J();
            if (!p.is_array() || p.size() != 3 ||
                !std::all_of(p.begin(), p.end(), [](const J& v) { return v.is_number(); }))
                throw std::runtime_error(SceneName(lesson) +
                                         ": loadingView needs \"from\" and \"at\", each [x, y, z]");
            return Vec3{p[0].get<double>(), p[1].get<double>(), p[2].get<double>()};
        };
        from = point("from");
        at = point("at");
    } else {
        const RoadPlace start = PlaceAlong(road, 0), ahead = PlaceAlong(road, 40);
        const Point behind = Along(start.at, start.yaw, -14);
        from = {behind.x, 8, behind.z};
        at = {ahead.at.x, 0, ahead.at.z};
    }
    return {{"name", "LoadingView"},
            {"active", false},
            {"position", RVec(from.x, from.y, from.z)},
            {"rotation", LookFrom(from, at)},
            {"components", J::array({{{"type", "Camera"}, {"fieldOfView", 50}}})}};
}
} // namespace

void CheckLesson(const J& lesson) {
    const std::string name = SceneName(lesson);
    const double length = RoadLength(CheckedRoad(lesson, name));
    if (length > LongestRoad)
        throw std::runtime_error(name + ": the road is " + Metres(length) + " m long, longer than " +
                                 Metres(LongestRoad) + " m");
    const double width = NumberField(lesson, name, "roadWidth");
    if (width <= 0 || width > WidestRoad)
        throw std::runtime_error(name + ": \"roadWidth\" must be more than 0 m and at most " +
                                 Metres(WidestRoad) + " m");
    NumberField(lesson, name, "speed");
    if (const auto place = lesson.find("place"); place != lesson.end()) {
        if (!place->is_string()) throw std::runtime_error(name + ": \"place\" must be the name of a place");
        try {
            PlaceNamed(place->get<std::string>());
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(name + ": " + e.what());
        }
    }
    // A distance along the road, `what` in errors.
    const auto onTheRoad = [&](double at, const std::string& what) {
        if (at < 0 || at > length)
            throw std::runtime_error(name + ": " + what + " at " + Metres(at) +
                                     " m is off the road, which is " + Metres(length) + " m long");
    };
    for (const char* key : {"seatBelt", "finish"})
        onTheRoad(NumberField(lesson, name, key), "\"" + std::string(key) + "\"");
    const auto checkpoints = lesson.find("checkpoints");
    if (checkpoints == lesson.end() || !checkpoints->is_array() || checkpoints->size() > MostCheckpoints)
        throw std::runtime_error(name + ": \"checkpoints\" must be a list of at most " +
                                 std::to_string(MostCheckpoints) + " distances");
    for (std::size_t i = 0; i < checkpoints->size(); ++i) {
        const std::string what = "checkpoint " + std::to_string(i + 1);
        const J& at = (*checkpoints)[i];
        if (!at.is_number())
            throw std::runtime_error(name + ": " + what + " must be a distance along the road");
        onTheRoad(at.get<double>(), what);
    }
    const auto rules = lesson.find("rules");
    if (rules == lesson.end() || !rules->is_array())
        throw std::runtime_error(name + ": \"rules\" must be a list");
    for (std::size_t i = 0; i < rules->size(); ++i) {
        const J& rule = (*rules)[i];
        const std::string what = "rule " + std::to_string(i + 1);
        if (!rule.is_object()) throw std::runtime_error(name + ": " + what + " must be {\"kind\": ...}");
        const std::string kind = what + " (" + rule.value("kind", J("")).dump() + ")";
        // The distances a rule's kind needs are its builder's to ask for; those it gives are checked here.
        auto distance = [&](const char* key) {
            const auto field = rule.find(key);
            if (field == rule.end() || !field->is_number()) return std::optional<double>();
            onTheRoad(field->get<double>(), kind + ": \"" + key + "\"");
            return std::optional<double>(field->get<double>());
        };
        const auto from = distance("from"), to = distance("to");
        distance("at");
        if (from && to && *from >= *to)
            throw std::runtime_error(name + ": " + kind + ": \"from\" must come before \"to\"");
    }
}

void WriteLesson(const J& lesson, const std::string& folder, const std::filesystem::path& models,
                 const rw::catalogue::Catalogue& cars, const RuleKinds& kinds) {
    LessonPieces pieces;
    for (const auto& p : lesson["road"]) pieces.road.push_back({p[0].get<double>(), p[1].get<double>()});
    const std::vector<Point>& road = pieces.road;
    pieces.width = lesson["roadWidth"];
    pieces.speed = lesson["speed"];
    pieces.models = models;
    const double width = pieces.width;
    double extent = 0;
    for (const Point& p : road) extent = std::max({extent, std::fabs(p.x), std::fabs(p.z)});
    DrivingScene scene(std::ceil((extent + 60) / 50) * 100, RVec(road[0].x, 0, road[0].z + 3),
                       Yaw(road[0], road[1]), false);
    scene.AddAmbience("ambience/birds");
    // A car left on its side or held fast by a hazard goes back to the start.
    scene.objects.push_back({{"name", "WreckWatch"}, {"components", J::array({{{"type", "WreckPutBack"}}})}});
    // The place it is driven through: its sun, sky and ground. At dusk the sun is low, dim and
    // reddish, so that the headlights tell, and the street lamps are lit.
    Place place = PlaceNamed(lesson.value("place", "village"));
    const bool dusk = lesson.value("dusk", false);
    J& sun = scene.objects[0];
    sun["rotation"] = place.sun["rotation"];
    sun["components"][0]["intensity"] = place.sun["intensity"];
    sun["components"][0]["color"] = place.sun["color"];
    if (dusk && !place.lampsLit) {
        sun["rotation"] = Vec(12, -30, 0);
        sun["components"][0]["intensity"] = 0.4;
        sun["components"][0]["color"] = Color(1, 0.62, 0.45, 1);
    }
    place.lampsLit = place.lampsLit || dusk;
    pieces.ground = place.ground;
    scene.objects[1]["components"][1]["materials"] = J::array({place.ground});
    scene.objects.push_back({{"name", "Sky"}, {"components", J::array({place.sky})}});
    if (place.sea) {
        // Under the land, and seen beyond its edges.
        const double beyond = scene.objects[1]["scale"][0].get<double>() * 4;
        scene.objects.push_back(Box("Sea", Vec(0, -0.52, 0), RVec(beyond, 1, beyond), "Water", 0, 0, false));
    }

    // The route: a point every 20 m, slower into bends and up to a stop; the rule actions of a
    // careful driver.
    double total = 0;
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        total += Length(road[i], road[i + 1]);
        if (i + 2 < road.size()) pieces.slowStretches.push_back(total); // the road's corners
    }
    const double finishAt = lesson["finish"];
    for (const auto& rule : lesson["rules"]) AddRule(rule, kinds, pieces);

    scene.objects.push_back(RoadPieces(road, width));
    std::vector<double> clearings;
    for (const auto& rule : lesson["rules"]) clearings.push_back(rule.value("at", rule.value("to", 0.0)));
    const std::string name = SceneName(lesson);
    const auto seed = static_cast<unsigned>(std::hash<std::string>{}(name));
    scene.objects.push_back(Roadside(road, width, clearings, seed, pieces.clearStrips, place));
    scene.objects.push_back(Relief(road, width, seed, pieces.clearStrips, place));
    std::vector<RouteStep>& route = pieces.route;
    route.push_back(
        {lesson["seatBelt"].get<double>() - 9, 15, {{"action", "Press"}, {"button", Ref("seatBeltButton")}}});
    for (double d = 20; d < finishAt + 15; d += 20) route.push_back({d, pieces.speed, J::object()});
    route.push_back({finishAt + 15, pieces.speed, J::object()});
    SlowDownBefore(route, pieces.slowStretches, 20);
    ApplyDetours(route, pieces.detours, 20);
    scene.objects.push_back(RouteObject(route, [&](double at) { return pieces.At(at); }));
    scene.objects.push_back(IntroCamera(road[0], Yaw(road[0], road[1])));
    scene.objects.push_back(LoadingView(lesson, road));

    // The seat-belt button of the dashboard, and the check once the car drives off.
    scene.AddToControls(DashboardButton("seatBeltButton", "SeatBelt", "ui/seat_belt", 0.06, 0.62, true));
    J& zones = pieces.zones;
    zones.push_back(
        ZoneAt("seatBeltCheck", "SeatBeltCheck", PlaceAlong(road, lesson["seatBelt"]), width, 4,
               {{"type", "TriggerEvent"}, {"onEnter", Calls("ruleHub", "Warnings", "CheckSeatBelt")}}));
    scene.objects.push_back({{"name", "Rules"}, {"children", zones}});
    scene.objects.push_back({{"name", "Signs"}, {"children", pieces.props}});

    // Checkpoint gates, then the finish.
    J gates = J::array();
    J gateRefs = J::array();
    for (const auto& at : lesson["checkpoints"])
        AddGate(gates, gateRefs, "checkpoint" + std::to_string(gateRefs.size() + 1),
                "Checkpoint" + std::to_string(gateRefs.size() + 1), PlaceAlong(road, at.get<double>()),
                width);
    scene.objects.push_back({{"name", "Checkpoints"}, {"children", gates}});
    scene.objects.push_back(FinishZone("finish", PlaceAlong(road, finishAt), width + 4, 6, gateRefs));

    // The rule hub and its popups.
    J hub = {{"type", "Warnings"}, {"SeatBeltBtn", Ref("seatBeltButton")}};
    J popups = RulePopups(hub, kinds.table());
    scene.objects.push_back({{"id", "ruleHub"}, {"name", "RuleHub"}, {"components", J::array({hub})}});

    popups.push_back(FinishPopup(cars));
    // The instructor speaks each rule's popup as it shows.
    scene.objects.push_back({{"name", "RulesCanvas"},
                             {"layer", UiLayer},
                             {"components", J::array({PhoneCanvas(10), {{"type", "InstructorVoice"}}})},
                             {"children", popups}});
    // The first-car offer, which the level finish opens after the third lesson.
    scene.objects.push_back({{"name", "OfferCanvas"},
                             {"layer", UiLayer},
                             {"components", J::array({PhoneCanvas(20)})},
                             {"children", J::array({FirstCarOffer(cars)})}});

    // Traffic lights are small on a phone: the one ahead shows large beside the controls.
    for (const auto& rule : lesson["rules"])
        if (rule.value("kind", "") == "trafficLights") {
            scene.AddToControls(TrafficLightCue());
            break;
        }
    // The first lesson guides a new driver: a title card with its goal, and pointers at the controls.
    if (SceneName(lesson) == "Level1") {
        scene.objects.push_back(FirstLessonTitleCard(
            "Drive to the finish: fasten your seat belt, signal the turn and stop at the stop sign"));
        for (J& pointer : FirstTimePointers()) scene.AddToControls(std::move(pointer));
    }
    // The first lesson reports that the player reached it.
    if (SceneName(lesson) == "Level1")
        scene.objects.push_back({{"name", "FirstLevelAnalytics"},
                                 {"components", J::array({{{"type", "triggerFirstLevelAnalytics"}}})}});
    scene.Write(folder, SceneName(lesson));
}

} // namespace scenegen

#include "Content/Generator/Lesson.h"

#include "Content/Generator/DrivingScene.h"
#include "Content/Generator/GarageScreen.h"
#include "Content/Generator/RuleKinds.h"
#include "Content/Generator/Rules.h"
#include "Content/Generator/Scenery.h"
#include "Content/Generator/UiElements.h"
#include "Content/Generator/Zones.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace scenegen {

std::string SceneName(const J& lesson) {
    return lesson.contains("scene") ? lesson["scene"].get<std::string>()
                                    : "Level" + std::to_string(lesson["number"].get<int>());
}

namespace {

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

void WriteLesson(const J& lesson, const std::string& folder, const std::filesystem::path& models,
                 const RuleKinds& kinds) {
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
    // A lesson driven at dusk: a low, dim, reddish sun, so that the headlights tell.
    if (lesson.value("dusk", false)) {
        J& sun = scene.objects[0];
        sun["rotation"] = Vec(12, -30, 0);
        sun["components"][0]["intensity"] = 0.4;
        sun["components"][0]["color"] = Color(1, 0.62, 0.45, 1);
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
    scene.objects.push_back(Roadside(
        road, width, clearings, static_cast<unsigned>(std::hash<std::string>{}(name)), pieces.clearStrips));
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

    popups.push_back(FinishPopup());
    scene.objects.push_back({{"name", "RulesCanvas"},
                             {"layer", UiLayer},
                             {"components", J::array({PhoneCanvas(10)})},
                             {"children", popups}});
    // The first-car offer, which the level finish opens after the third lesson.
    scene.objects.push_back({{"name", "OfferCanvas"},
                             {"layer", UiLayer},
                             {"components", J::array({PhoneCanvas(20)})},
                             {"children", J::array({FirstCarOffer()})}});

    // The first lesson reports that the player reached it.
    if (SceneName(lesson) == "Level1")
        scene.objects.push_back({{"name", "FirstLevelAnalytics"},
                                 {"components", J::array({{{"type", "triggerFirstLevelAnalytics"}}})}});
    scene.Write(folder, SceneName(lesson));
}

} // namespace scenegen

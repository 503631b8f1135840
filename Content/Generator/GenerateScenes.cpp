// Writes the main menu, the driving scenes (lessons, free ride, the three stunt modes) and the build
// order; the driving scenes from the compact description in Content/Levels.json.
//
//   roadwise_generate <Levels.json> <output Scenes folder>

#include "Content/Generator/GarageScreen.h"
#include "Content/Generator/MenuScene.h"
#include "Content/Generator/Road.h"
#include "Content/Generator/SceneJson.h"
#include "Content/Generator/Scenery.h"
#include "Content/Generator/Stunts.h"
#include "Content/Generator/UiElements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace scenegen;

// JSON with objects indented and arrays of plain values on one line, for readable diffs.
void Print(std::ostream& out, const J& value, int depth) {
    const std::string pad(depth * 2, ' '), inner((depth + 1) * 2, ' ');
    const bool flat = value.is_array() &&
                      std::none_of(value.begin(), value.end(), [](const J& v) { return v.is_structured(); });
    if (value.is_object() && !value.empty()) {
        out << "{\n";
        std::size_t i = 0;
        for (const auto& [key, item] : value.items()) {
            out << inner << J(key).dump() << ": ";
            Print(out, item, depth + 1);
            out << (++i < value.size() ? ",\n" : "\n");
        }
        out << pad << "}";
    } else if (value.is_array() && !flat) {
        out << "[\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            out << inner;
            Print(out, value[i], depth + 1);
            out << (i + 1 < value.size() ? ",\n" : "\n");
        }
        out << pad << "]";
    } else {
        out << value.dump();
    }
}

// A scene file of the objects, in the folder.
void WriteScene(const std::string& folder, const std::string& name, const J& objects) {
    std::ofstream out(folder + "/" + name + ".json");
    Print(out, J{{"objects", objects}}, 0);
    out << '\n';
}

J Trigger(const std::string& name, J position, J size, J component) {
    return {{"name", name},
            {"position", position},
            {"components",
             J::array({{{"type", "BoxCollider"}, {"size", size}, {"isTrigger", true}}, component})}};
}

// The black screen of a put-back: it fades in while the car is taken back to the start (1.1 s after
// it shows), fades out again and hides itself.
J BlackFade() {
    J alpha = {{"property", "alpha"},
               {"keys", J::array({{{"time", 0}, {"value", 0}},
                                  {{"time", 0.4}, {"value", 1}},
                                  {{"time", 1.3}, {"value", 1}},
                                  {{"time", 1.8}, {"value", 0}}})}};
    J shown = {{"property", "active"},
               {"keys", J::array({{{"time", 0}, {"value", true}}, {{"time", 1.8}, {"value", false}}})}};
    return {{"name", "Fade"}, {"tracks", J::array({alpha, shown})}};
}

// The objects every driving scene has: sun, ground, fog, the driving camera and controls, the spawner.
struct DrivingScene {
    J objects = J::array();

    DrivingScene(double groundSize, J spawnPosition, double spawnYaw, bool online) {
        objects.push_back(Sun());
        objects.push_back(Box("Ground", Vec(0, -0.5, 0), RVec(groundSize, 1, groundSize), "Grass"));
        objects.push_back(
            {{"name", "Height Fog Global"}, {"components", J::array({{{"type", "HeightFog"}}})}});
        // The driving camera: the follow camera moves the root; the camera that draws (and that the
        // height fog is for) is the first child of its first child.
        objects.push_back(
            {{"id", "kartCamera"},
             {"name", "KartCamera"},
             {"active", false},
             {"components", J::array({{{"type", "FollowCamera"}}})},
             {"children",
              J::array({{{"name", "Rig"},
                         {"children", J::array({{{"name", "Camera"},
                                                 {"tag", "MainCamera"},
                                                 {"components", J::array({{{"type", "Camera"}}})}}})}}})}});
        objects.push_back(
            {{"id", "kartCanvas"},
             {"name", "KartCanvas"},
             {"layer", UiLayer},
             {"active", false},
             {"components",
              J::array(
                  {PhoneCanvas(0), {{"type", "MobileControls"}, {"BlackCanvasImage", Ref("blackImage")}}})},
             {"children", J::array({{{"id", "blackImage"},
                                     {"name", "BlackImage"},
                                     {"layer", UiLayer},
                                     {"active", false},
                                     {"components", J::array({{{"type", "UiRect"},
                                                               {"anchorMin", J::array({0, 0})},
                                                               {"anchorMax", J::array({1, 1})}},
                                                              {{"type", "Image"}, {"color", Vec(0, 0, 0)}},
                                                              {{"type", "Animator"},
                                                               {"enabled", false},
                                                               {"clips", J::array({BlackFade()})}}})}}})}});
        for (J& control : DrivingControls()) objects.back()["children"].push_back(std::move(control));
        objects.push_back(PauseCanvas());
        objects.push_back({{"id", "spawnPoint"},
                           {"name", "SpawnPoint"},
                           {"position", spawnPosition},
                           {"rotation", RVec(0, spawnYaw, 0)}});
        J spawner = {{"type", "SpawnLevel"},
                     {"SpawnPoint", Ref("spawnPoint")},
                     {"KartCameraObj", Ref("kartCamera")},
                     {"KartCanvasObj", Ref("kartCanvas")}};
        if (online) {
            objects.push_back(
                {{"id", "freeRideConnector"}, {"name", "FreeRideConnector"}, {"active", false}});
            spawner["FreeRideConnectorObj"] = Ref("freeRideConnector");
        }
        objects.push_back({{"id", "level"},
                           {"name", "Level"},
                           {"components", J::array({spawner, {{"type", "GlobalFunctions"}}})}});
        // The edges of the play area put a car that leaves it back at the start.
        const double h = groundSize / 2;
        J edges = J::array();
        const Point sides[] = {{0, h}, {0, -h}, {h, 0}, {-h, 0}};
        for (int i = 0; i < 4; ++i) {
            const bool alongX = i < 2;
            edges.push_back(Trigger("Edge" + std::to_string(i + 1), RVec(sides[i].x, 2, sides[i].z),
                                    alongX ? RVec(groundSize, 6, 2) : RVec(2, 6, groundSize),
                                    {{"type", "Boundary"}}));
        }
        objects.push_back({{"name", "Boundaries"}, {"children", edges}});
    }

    // Adds an element to the driving controls canvas.
    void AddToControls(J element) {
        for (auto& o : objects)
            if (o.value("id", "") == "kartCanvas") o["children"].push_back(std::move(element));
    }

    // Adds the scene's stunt levels to the spawner under the given field.
    void SetLevels(const std::string& field, const std::vector<std::string>& ids) {
        J refs = J::array();
        for (const auto& id : ids) refs.push_back(Ref(id));
        for (auto& o : objects)
            if (o.value("id", "") == "level") o["components"][0][field] = refs;
    }

    void Write(const std::string& folder, const std::string& name) const {
        WriteScene(folder, name, objects);
    }
};

// The opening flight around the car; at its end the level starts.
J IntroCamera(Point spawn, double yaw) {
    const double r = yaw * Pi / 180;
    auto around = [&](double right, double up, double ahead) {
        return RVec(spawn.x + right * std::cos(r) + ahead * std::sin(r), up,
                    spawn.z + 3 - right * std::sin(r) + ahead * std::cos(r));
    };
    const double seconds = 3.0;
    J position = {{"property", "position"},
                  {"ease", "Smooth"},
                  {"keys", J::array({{{"time", 0}, {"value", around(0, 7, -16)}},
                                     {{"time", seconds / 2}, {"value", around(11, 3.5, 4)}},
                                     {{"time", seconds}, {"value", around(0, 2.6, -7)}}})}};
    J rotation = {{"property", "rotation"},
                  {"ease", "Smooth"},
                  {"keys", J::array({{{"time", 0}, {"value", RVec(18, yaw, 0)}},
                                     {{"time", seconds / 2}, {"value", RVec(12, yaw - 110, 0)}},
                                     {{"time", seconds}, {"value", RVec(10, yaw, 0)}}})}};
    J event = {{"time", seconds},
               {"calls", J::array({{{"target", Ref("introCamera")},
                                    {"component", "OnCarCameraFinish"},
                                    {"op", "FinishCarCameraAnim"},
                                    {"args", J::array()}}})}};
    return {{"id", "introCamera"},
            {"name", "IntroCamera"},
            {"tag", "MainCamera"},
            {"components", J::array({{{"type", "Camera"}},
                                     {{"type", "OnCarCameraFinish"}},
                                     {{"type", "Animator"},
                                      {"clips", J::array({{{"name", "Intro"},
                                                           {"tracks", J::array({position, rotation})},
                                                           {"events", J::array({event})}}})}}})}};
}

struct Vec3 {
    double x, y, z;
};

// The rotation (Euler degrees: pitch down, yaw) of a camera at `from` looking at `at`.
J LookFrom(Vec3 from, Vec3 at) {
    const double dx = at.x - from.x, dy = at.y - from.y, dz = at.z - from.z;
    return RVec(-std::atan2(dy, std::hypot(dx, dz)) * 180 / Pi, std::atan2(dx, dz) * 180 / Pi, 0);
}

// A lesson's scene, "Level" + its number, or a test track's own name.
std::string SceneName(const J& lesson) {
    return lesson.contains("scene") ? lesson["scene"].get<std::string>()
                                    : "Level" + std::to_string(lesson["number"].get<int>());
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
        const double r = start.yaw * Pi / 180;
        from = {start.at.x - 14 * std::sin(r), 8, start.at.z - 14 * std::cos(r)};
        at = {ahead.at.x, 0, ahead.at.z};
    }
    return {{"name", "LoadingView"},
            {"active", false},
            {"position", RVec(from.x, from.y, from.z)},
            {"rotation", LookFrom(from, at)},
            {"components", J::array({{{"type", "Camera"}, {"fieldOfView", 50}}})}};
}

// A zone `across` metres wide and `length` metres long, centred `side` metres right of a place of the road.
J ZoneBeside(const std::string& id, const std::string& name, const RoadPlace& place, double side,
             double across, double length, J component) {
    const Point at = Beside(place, side);
    J zone = J::object();
    if (!id.empty()) zone["id"] = id;
    zone["name"] = name;
    // On the ground, so that a checkup that stops the car where its zone stands leaves it on the road.
    zone["position"] = RVec(at.x, 0, at.z);
    zone["rotation"] = RVec(0, place.yaw, 0);
    zone["components"] = J::array({{{"type", "BoxCollider"},
                                    {"center", Vec(0, 1.5, 0)},
                                    {"size", RVec(across, 3, length)},
                                    {"isTrigger", true}},
                                   component});
    return zone;
}

// A zone across the whole road at a place, `length` metres long.
J ZoneAt(const std::string& id, const std::string& name, const RoadPlace& place, double width, double length,
         J component) {
    return ZoneBeside(id, name, place, 0, width + 4, length, std::move(component));
}

// A named object with components at a place of the road, `side` metres to its right.
J ObjectBeside(const std::string& id, const std::string& name, const RoadPlace& place, double side,
               double height, J components = J::array(), J children = J::array()) {
    const Point at = Beside(place, side);
    J o = J::object();
    if (!id.empty()) o["id"] = id;
    o["name"] = name;
    o["position"] = RVec(at.x, height, at.z);
    o["rotation"] = RVec(0, place.yaw, 0);
    if (!components.empty()) o["components"] = components;
    if (!children.empty()) o["children"] = children;
    return o;
}

// A point of the scripted driver's route, `at` metres along the road and `side` metres right of its
// centre line, for the drivers named ("Every", "GoodOnly", "RecklessOnly").
struct RouteStep {
    double at;
    double speed;
    J extra;
    double side = 0;
    std::string drivers = "Every";
};

// A stretch the careful driver drives `side` metres off the centre line (into a checkup lane, round
// road works or fallen rocks) while the reckless one keeps straight on.
struct Detour {
    double from, to, side;
};

J RoutePointAt(const std::string& name, const RoadPlace& place, const RouteStep& step) {
    J point = {{"type", "RoutePoint"}, {"targetSpeed", step.speed}};
    for (const auto& [key, value] : step.extra.items()) point[key] = value;
    if (step.drivers != "Every") point["drivers"] = step.drivers;
    const Point at = Beside(place, step.side);
    return {{"name", name}, {"position", RVec(at.x, 0, at.z)}, {"components", J::array({point})}};
}

// Splits the steps inside each detour into the careful driver's, moved aside, and the reckless
// driver's, on the centre line; the careful driver also gets a point every 10 m of the detour.
void ApplyDetours(std::vector<RouteStep>& route, const std::vector<Detour>& detours, double speed) {
    std::vector<RouteStep> out;
    for (const RouteStep& step : route) {
        const auto detour = std::find_if(detours.begin(), detours.end(), [&](const Detour& d) {
            return step.at >= d.from && step.at <= d.to;
        });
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
    for (const Detour& d : detours)
        for (double at = d.from; at <= d.to; at += 10)
            out.push_back({at, speed, J::object(), d.side, "GoodOnly"});
    route = std::move(out);
}

// The lane of a traffic car: beside the road, left of it, from the rule's place 150 m on.
struct TrafficLane {
    double side, from, to, width;
};
TrafficLane TrafficLaneOf(const J& rule, double roadWidth) {
    const double at = rule["at"];
    return {-roadWidth - 4, at, at + 150, 6};
}

// The rules beyond indicators and stops: slow-down zones, the lights check, road signs, traffic
// lights, a police checkup, a railway crossing, road works, a crosswalk, falling rocks, deer, a
// traffic car and guidance arrows.
void AddHazard(const std::string& kind, const J& rule, const std::vector<Point>& road, double width, J& zones,
               J& props, std::vector<RouteStep>& route, std::vector<double>& slowStretches,
               std::vector<Detour>& detours, const std::filesystem::path& models) {
    const double at = rule["at"];
    const RoadPlace place = PlaceAlong(road, at);
    const std::string n = std::to_string(zones.size());
    if (kind == "slowdown") {
        zones.push_back(ZoneAt("slowCheck" + n, "CheckSlowDown", PlaceAlong(road, at - 15), width, 30,
                               {{"type", "CheckSlowDown"}, {"FailedSlowDown", Ref("slowFail" + n)}}));
        zones.push_back(ZoneAt("slowFail" + n, "SlowDownFailed", PlaceAlong(road, at + 2), width, 3,
                               {{"type", "SlowDownFailed"}, {"SlowDownChecker", Ref("slowCheck" + n)}}));
        route.push_back({at - 40, 20, J::object()});
        slowStretches.push_back(at);
        props.push_back(SignAt("speed_30", PlaceAlong(road, at - 32), width));
    } else if (kind == "lights") {
        zones.push_back(ZoneAt("", "CheckLightsOn", place, width, 3,
                               {{"type", "CheckLightsOn"}, {"FailedLightsOn", Ref("lightsFailedPopup")}}));
        route.push_back({at - 30, 30, {{"action", "Press"}, {"button", Ref("lightsButton")}}});
    } else if (kind == "sign") {
        props.push_back(ObjectBeside(
            "signPopupParent" + n, "SignPopupParent", place, width / 2 + 2, 2,
            // The sign's popup hides itself 3 s after it shows.
            J::array({{{"type", "HideObject"}, {"ObjToHide", Ref("signPopup" + n)}},
                      {{"type", "Animator"},
                       {"clips",
                        J::array({{{"name", "Show"},
                                   {"duration", 3.0},
                                   {"events", J::array({{{"time", 3.0},
                                                         {"calls", Calls("signPopupParent" + n, "HideObject",
                                                                         "HideObjNow")}}})}}})}}}),
            J::array({ModelAt("SignPopup", "signs/give_way", {0, 0}, 180, 1.2)})));
        props.back()["children"][0]["id"] = "signPopup" + n;
        props.back()["children"][0]["position"] = Vec(0, -2, 0); // on the ground beside the road
        zones.push_back(ZoneAt("", "TriggerSignPopup", PlaceAlong(road, at - 20), width, 3,
                               {{"type", "TriggerSignPopup"},
                                {"SignPopupParent", Ref("signPopupParent" + n)},
                                {"SignPopup", Ref("signPopup" + n)}}));
    } else if (kind == "show") {
        props.push_back(ObjectBeside("shown" + n, "ShownScenery", place, width / 2 + 4, 1, J::array()));
        props.back()["active"] = false;
        zones.push_back(
            ZoneAt("", "TriggerShowDetector", PlaceAlong(road, at - 30), width, 3,
                   {{"type", "TriggerShowDetector"}, {"ObjectsToShow", J::array({Ref("shown" + n)})}}));
    } else if (kind == "trafficLights") {
        // Two lights: ours and the crossing road's. Ours turns green first, after the start delay.
        J lights = J::array();
        for (int i = 0; i < 2; ++i) {
            const std::string l = n + "_" + std::to_string(i);
            const double side = i == 0 ? width / 2 + 1 : -(width / 2 + 1);
            props.push_back(ObjectBeside(
                "", "TrafficLight" + std::to_string(i + 1), place, side, 0, J::array(),
                J::array(
                    {Box("Red", Vec(0, 3.7, -0.3), Vec(0.2, 0.2, 0.03), "SignalRed", 0, 0, false),
                     Box("Green", Vec(0, 3.1, -0.3), Vec(0.2, 0.2, 0.03), "SignalGreen", 0, 0, false),
                     // The signal head faces the traffic coming to it.
                     {{"name", "Signal"}, {"rotation", Vec(0, 180, 0)}, {"model", "props/traffic_light"}},
                     {{"id", "blocker" + l},
                      {"name", "AiCarBlocker"},
                      {"position", Vec(0, -2.45, -6)},
                      {"components", J::array({{{"type", "BoxCollider"}, {"size", RVec(width, 2, 1)}}})}}})));
            props.back()["children"][0]["id"] = "red" + l;
            props.back()["children"][1]["id"] = "green" + l;
            J light = {{"AiCarBlocker", Ref("blocker" + l)},
                       {"RedLight", Ref("red" + l)},
                       {"GreenLight", Ref("green" + l)}};
            if (i == 0) {
                zones.push_back(
                    ZoneAt("redFail" + n, "TrafficLightFail", PlaceAlong(road, at + 1), width, 2,
                           {{"type", "TrafficLightFail"}, {"trafficPass", Ref("greenPass" + n)}}));
                zones.push_back(ZoneAt("greenPass" + n, "TrafficLightPass", PlaceAlong(road, at + 4), width,
                                       2, {{"type", "TrafficLightPass"}}));
                light["FailedTraffic"] = Ref("redFail" + n);
            }
            lights.push_back(light);
        }
        props.push_back(ObjectBeside("", "TrafficLightManager", place, 0, 0,
                                     J::array({{{"type", "TrafficLightManager"},
                                                {"waitingTime", 6},
                                                {"delayedStartTime", 4},
                                                {"TrafficLightz", lights}}})));
        route.push_back({at - 4, 10, {{"action", "Wait"}, {"seconds", 2.0}}});
        slowStretches.push_back(at - 4);
    } else if (kind == "police") {
        const std::string cam = "policeCamera" + n, parent = "policeCheckup" + n;
        // The officer waves the car on: the pass shows, the drive-past zone is switched off, the car drives
        // on.
        J events =
            J::array({{{"time", 1.5}, {"calls", Calls(cam, "OnCameraAnimFinish", "Passpolice")}},
                      {{"time", 2.9},
                       {"calls", Calls("policeDetector" + n, "PoliceCheckupWarning",
                                       "ShowWarningAndEndPoliceCheckup")}},
                      {{"time", 3.0}, {"calls", Calls(cam, "OnCameraAnimFinish", "FinishCameraAnim")}}});
        // The cut-scene looks back from ahead of the checkup at the stopped car and the police car,
        // drawing slowly closer.
        const double lane = width / 2 - 2;
        const Vec3 car{lane, 0.9, 0};
        const Vec3 from{lane + 7, 2.8, 11}, to{lane + 5, 2.2, 7};
        J flight = {{"property", "position"},
                    {"ease", "Smooth"},
                    {"keys", J::array({{{"time", 0}, {"value", RVec(from.x, from.y, from.z)}},
                                       {{"time", 3.0}, {"value", RVec(to.x, to.y, to.z)}}})}};
        J look = {{"property", "rotation"},
                  {"ease", "Smooth"},
                  {"keys", J::array({{{"time", 0}, {"value", LookFrom(from, car)}},
                                     {{"time", 3.0}, {"value", LookFrom(to, car)}}})}};
        J camera = {{"id", cam},
                    {"name", "PoliceCamera"},
                    {"position", RVec(from.x, from.y, from.z)},
                    {"rotation", LookFrom(from, car)},
                    {"components", J::array({{{"type", "Camera"}},
                                             {{"type", "OnCameraAnimFinish"},
                                              {"CarCameraAnim", Ref("kartCamera")},
                                              {"KartCanvas", Ref("kartCanvas")},
                                              {"withRestartEngine", true},
                                              {"withCanvasShow", true}},
                                             {{"type", "Animator"},
                                              {"clips", J::array({{{"name", "Checkup"},
                                                                   {"duration", 3.0},
                                                                   {"tracks", J::array({flight, look})},
                                                                   {"events", events}}})}}})}};
        camera["active"] = false;
        // The officer stops cars in the checkup lane on the right; a car that keeps to the middle of
        // the road drives past the checkup into the zone behind it.
        J children =
            J::array({ZoneBeside("", "CheckupScript", {{0, 0}, 0}, lane, 2.4, 3,
                                 {{"type", "CheckupScript"},
                                  {"KartCam", Ref("kartCamera")},
                                  {"KartCanvas", Ref("kartCanvas")},
                                  {"CameraToShow", Ref(cam)}}),
                      ZoneBeside("policeDetector" + n, "PolicePassedDetector", {{0, 6}, 0}, -(width / 4 + 1),
                                 width / 2 + 4, 2,
                                 {{"type", "PolicePassedDetector"}, {"policeCheckupParent", Ref(parent)}}),
                      camera});
        // The checkup puts the car 0.7 above its zone: the zone stands that far below the road, its box
        // where the car drives, so the stopped car stands on its wheels.
        children[0]["position"][1] = -0.7;
        children[0]["components"][0]["center"] = Vec(0, 2.2, 0);
        children[1]["components"].push_back(
            {{"type", "PoliceCheckupWarning"}, {"policeCheckupDetector", Ref("policeDetector" + n)}});
        children.push_back(ModelAt("Officer", "props/police_officer", {lane + 2.2, 1}, -90));
        J police = ModelAt("PoliceCar", "traffic/police", {lane + 3.8, -8}, 0);
        police["children"] = J::array();
        for (const auto& [node, at] : WheelPlaces(models, "traffic/police"))
            police["children"].push_back(RimAt(node, "wheels/rim0", at, at[0].get<double>() < 0));
        children.push_back(police);
        J checkup = ObjectBeside(parent, "PoliceCheckup", place, 0, 0, J::array(), children);
        props.push_back(checkup);
        detours.push_back({at - 20, at + 15, lane});
        route.push_back({at - 25, 20, J::object()});
    } else if (kind == "railroad") {
        // The train crosses once the car comes near; being on the crossing with it is the failure.
        J trainZone = ZoneAt("railFail" + n, "RailroadFailDetector", {{0, 0}, 0}, 8, 20,
                             {{"type", "RailroadFailDetector"}, {"RailRoadDetector", Ref("railPass" + n)}});
        trainZone["position"] = Vec(0, 0, 0);
        trainZone["rotation"] = Vec(0, 90, 0);
        J train = ObjectBeside(
            "train" + n, "Train", place, -40, 0,
            J::array(
                {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                 {{"type", "Animator"},
                  {"enabled", false},
                  {"clips",
                   J::array(
                       {{{"name", "Cross"},
                         {"duration", 8.0},
                         {"tracks",
                          J::array(
                              {{{"property", "position"},
                                {"keys",
                                 J::array({{{"time", 0}, {"value", RVec(place.at.x - 40, 0, place.at.z)}},
                                           {{"time", 8},
                                            {"value", RVec(place.at.x + 40, 0, place.at.z)}}})}}})}}})}}}),
            J::array(
                {trainZone, {{"name", "Carriages"}, {"rotation", Vec(0, 90, 0)}, {"model", "props/train"}}}));
        train["active"] = false;
        props.push_back(train);
        J barrier = ObjectBeside("barrier" + n, "Barrier", PlaceAlong(road, at - 6), width / 2 + 0.8, 0,
                                 J::array({{{"type", "Animator"}, {"enabled", false}}}));
        barrier["model"] = "props/railway_barrier";
        barrier["rotation"] = RVec(0, place.yaw + 180, 0);
        props.push_back(barrier);
        J rails = J::array();
        for (const double z : {-0.75, 0.75})
            rails.push_back(Box("Rail", RVec(0, 0.06, z), Vec(90, 0.12, 0.12), "Barrier", 0, 0, false));
        props.push_back(ObjectBeside("", "Railway", place, 0, 0, J::array(), rails));
        props.push_back(SignAt("railway_crossing", PlaceAlong(road, at - 50), width));
        zones.push_back(ZoneAt(
            "", "RailroadCheckup", PlaceAlong(road, at - 40), width, 3,
            {{"type", "RailroadCheckup"}, {"Train", Ref("train" + n)}, {"Barrier", Ref("barrier" + n)}}));
        zones.push_back(ZoneAt("railPass" + n, "RailroadPassedDetector", PlaceAlong(road, at + 12), width, 3,
                               {{"type", "RailroadPassedDetector"}}));
        route.push_back({at - 12, 10, {{"action", "Stop"}, {"seconds", 8.0}}});
        slowStretches.push_back(at - 12);
    } else if (kind == "construction") {
        // Road works close the right half of the road for 20 m: the careful driver takes the left
        // lane past them (the pass zone), the reckless one drives through the works (the failure zone).
        const RoadPlace middle = PlaceAlong(road, at + 10);
        zones.push_back(ZoneBeside(
            "worksPass" + n, "ConstructionPassedDetector", middle, -(width / 2 - 2), 3, 3,
            {{"type", "ConstructionPassedDetector"}, {"ConstructionFailDetectObj", Ref("worksFail" + n)}}));
        zones.push_back(ZoneBeside(
            "worksFail" + n, "ConstructionFailDetector", middle, width / 4 + 1, width / 2 + 2, 3,
            {{"type", "ConstructionFailDetector"}, {"ConstructionPassDetector", Ref("worksPass" + n)}}));
        J cones = J::array();
        for (int i = 0; i <= 4; ++i) cones.push_back(ModelAt("Cone", "props/cone", {0, 5.0 * i - 10}, 0));
        cones.push_back(ModelAt("Barrier", "props/road_barrier", {width / 4, -11}, 0));
        cones.push_back(ModelAt("Digger", "props/digger", {width / 4 + 0.5, 2}, 200));
        props.push_back(ObjectBeside("", "RoadWorks", middle, 0.6, 0, J::array(), cones));
        props.push_back(SignAt("road_works", PlaceAlong(road, at - 30), width));
        detours.push_back({at - 10, at + 30, -(width / 2 - 2)});
        slowStretches.push_back(at + 30);
    } else if (kind == "crosswalk") {
        // As the car comes near, a pedestrian steps onto the crosswalk from the left kerb, waits in the
        // middle of the road and walks on to the right kerb; driving into them is the failure. The
        // careful driver stops before the stripes until the road is clear.
        const double kerb = width / 2 + 2;
        J walk = {{"path", "Pedestrian"},
                  {"property", "position"},
                  {"keys", J::array({{{"time", 0}, {"value", RVec(-kerb, 1, 0)}},
                                     {{"time", 2.0}, {"value", Vec(0, 1, 0)}},
                                     {{"time", 7.0}, {"value", Vec(0, 1, 0)}},
                                     {{"time", 9.0}, {"value", RVec(kerb, 1, 0)}}})}};
        J pedestrian = {{"name", "Pedestrian"},
                        {"position", RVec(-kerb, 1, 0)},
                        {"components",
                         J::array({{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                                   {{"type", "BoxCollider"}, {"size", Vec(1.2, 2, 1.2)}, {"isTrigger", true}},
                                   {{"type", "CrosswalkFailedDetector"},
                                    {"CrosswalkPassDetector", Ref("crossPass" + n)}}})},
                        {"children", J::array({ModelAt("Figure", "props/pedestrian", {0, 0}, 90)})}};
        pedestrian["children"][0]["position"] = Vec(0, -1, 0);
        J crossing = ObjectBeside(
            "crossing" + n, "Crossing", place, 0, 0,
            J::array({{{"type", "Animator"},
                       {"clips", J::array({{{"name", "Walk"}, {"tracks", J::array({walk})}}})}}}),
            J::array({pedestrian}));
        crossing["active"] = false;
        props.push_back(crossing);
        J stripes = J::array();
        for (int i = 0; i < 5; ++i)
            stripes.push_back(Box("Stripe", RVec(width * (i - 2) / 5.0, 0.025, 0), RVec(width / 10, 0.01, 3),
                                  "RoadMarking", 0, 0, false));
        props.push_back(ObjectBeside("", "CrosswalkStripes", place, 0, 0, J::array(), stripes));
        props.push_back(SignAt("crosswalk", PlaceAlong(road, at - 4), width));
        zones.push_back(
            ZoneAt("", "TriggerShowDetector", PlaceAlong(road, at - 45), width, 3,
                   {{"type", "TriggerShowDetector"}, {"ObjectsToShow", J::array({Ref("crossing" + n)})}}));
        zones.push_back(ZoneAt("crossPass" + n, "CrosswalkPassedDetector", PlaceAlong(road, at + 3), width, 3,
                               {{"type", "CrosswalkPassedDetector"}}));
        route.push_back({at - 10, 15, J::object()});
        route.push_back({at - 7, 10, {{"action", "Stop"}, {"seconds", 6.0}}});
        slowStretches.push_back(at);
    } else if (kind == "rocks") {
        J rocks = J::array();
        for (int i = 0; i < 3; ++i) {
            const std::string id = "rock" + n + "_" + std::to_string(i);
            props.push_back(ObjectBeside(
                id, "Rock", PlaceAlong(road, at + 4 * i), 0, 8,
                J::array(
                    {{{"type", "SphereCollider"}, {"radius", 0.8}},
                     {{"type", "Rigidbody"}, {"mass", 300}, {"isKinematic", true}, {"useGravity", false}}})));
            props.back()["tag"] = "Rocks";
            J stone = ModelAt("Stone", "props/rock_large", {0, 0}, 70.0 * i, 0.6);
            stone["position"] = Vec(0, -0.45, 0);
            props.back()["children"] = J::array({stone});
            rocks.push_back(Ref(id));
        }
        // The rocks come down onto the road as the car comes near: a car driving on meets them (the
        // car's danger detector counts the hit); the careful driver waits for them to land and drives
        // round them.
        zones.push_back(ZoneAt("", "RockFallTrigger", PlaceAlong(road, at - 30), width, 3,
                               {{"type", "RockFallTrigger"}, {"Rocks", rocks}}));
        props.push_back(SignAt("falling_rocks", PlaceAlong(road, at - 45), width));
        route.push_back({at - 24, 10, {{"action", "Stop"}, {"seconds", 3.0}}});
        slowStretches.push_back(at - 24);
        detours.push_back({at - 12, at + 20, -(width / 2 - 1.5)});
    } else if (kind == "traffic") {
        // A traffic car driving to and fro alongside on its own lane, stopping for what comes in
        // front of it.
        const TrafficLane lane = TrafficLaneOf(rule, width);
        J waypoints = J::array();
        J refs = J::array();
        for (int i = 0; i < 2; ++i) {
            const std::string id = "trafficPoint" + n + "_" + std::to_string(i);
            waypoints.push_back(
                ObjectBeside(id, "TrafficPoint", PlaceAlong(road, i ? lane.to : lane.from), lane.side, 0));
            refs.push_back(Ref(id));
        }
        props.push_back({{"name", "TrafficPath"}, {"children", waypoints}});
        const RoadPlace middle = PlaceAlong(road, (lane.from + lane.to) / 2);
        props.push_back(ObjectBeside(
            "", "TrafficLane", middle, lane.side, 0, J::array(),
            J::array({Box("Road", Vec(0, 0.01, 0), RVec(lane.width, 0.02, lane.to - lane.from + 10), "Road",
                          0, 0, false)})));
        // Its wheels turn at the model's wheel places, each with its rim.
        J wheels = J::array(), wheelRefs = J::array();
        for (const auto& [node, at] : WheelPlaces(models, "traffic/hatch_blue")) {
            const std::string id = "trafficWheel" + n + "_" + std::to_string(wheelRefs.size());
            wheels.push_back({{"id", id},
                              {"name", "Wheel"},
                              {"position", at},
                              {"components", J::array({{{"type", "RotateWheelsSpeed"}}})},
                              {"children", J::array({RimAt(node, "wheels/rim0", Vec(0, 0, 0),
                                                           at[0].get<double>() < 0)})}});
            wheelRefs.push_back(Ref(id));
        }
        wheels.push_back({{"name", "Detector"},
                          {"position", Vec(0, 0.8, 3.5)},
                          {"components",
                           J::array({{{"type", "BoxCollider"}, {"size", Vec(2, 1.5, 3)}, {"isTrigger", true}},
                                     {{"type", "AiCarDetector"}, {"wheelsObj", wheelRefs}}})}});
        wheels.push_back(ModelAt("Body", "traffic/hatch_blue", {0, 0}, 0));
        J car = ObjectBeside(
            "", "TrafficCar", place, lane.side, 0,
            J::array(
                {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                 {{"type", "BoxCollider"}, {"center", Vec(0, 0.8, 0)}, {"size", Vec(1.8, 1.4, 4.2)}},
                 {{"type", "WaypointFollower"}, {"waypoints", refs}, {"movementSpeed", 8}, {"loops", true}}}),
            wheels);
        car["tag"] = "Car";
        props.push_back(car);
    } else if (kind == "arrows") {
        J arrows = J::array();
        for (int i = 0; i < 3; ++i)
            arrows.push_back(
                {{"name", "Arrow"},
                 {"tag", "Arrows"},
                 {"position", RVec(0, 0.05, 6.0 * i)},
                 {"components",
                  J::array({{{"type", "BoxCollider"}, {"size", Vec(1, 0.2, 2)}, {"isTrigger", true}}})},
                 // A chevron painted on the road, pointing the way.
                 {"children",
                  J::array(
                      {Box("Left", Vec(-0.45, 0, 0), Vec(0.25, 0.02, 1.4), "RoadMarking", 35, 0, false),
                       Box("Right", Vec(0.45, 0, 0), Vec(0.25, 0.02, 1.4), "RoadMarking", -35, 0, false)})}});
        J group = ObjectBeside("arrows" + n, "GuidanceArrows", place, 0, 0, J::array(), arrows);
        group["active"] = false;
        props.push_back(group);
        zones.push_back(ZoneAt("", "ArrowsDetectEnable", PlaceAlong(road, at - 20), width, 3,
                               {{"type", "ArrowsDetectEnable"}, {"ArrowsParent", Ref("arrows" + n)}}));
        zones.push_back(ZoneAt("", "FrontArrowsCollider", PlaceAlong(road, at + 20), width, 30,
                               {{"type", "FrontArrowsCollider"}}));
    }
}

// A checkpoint gate across the road at a place, and its chime beside it (shown, and so played, on the
// pass; apart from the gate, which hides at once).
void AddGate(J& gates, J& gateRefs, const std::string& id, const std::string& name, const RoadPlace& place,
             double width) {
    J gate = ZoneAt(id, name, place, width, 3,
                    {{"type", "CheckpointWithHide"},
                     {"consumeObj", Ref(id + "Ring")},
                     {"CheckpointSound", Ref(id + "Sound")}});
    gate["children"] = J::array({ModelAt("Ring", "props/checkpoint", {0, 0}, 0, (width + 2) / 10.4)});
    gate["children"][0]["id"] = id + "Ring";
    gates.push_back(gate);
    gates.push_back(
        {{"id", id + "Sound"},
         {"name", name + "Sound"},
         {"active", false},
         {"components", J::array({{{"type", "AudioSource"}, {"clip", "checkpoint"}, {"volume", 0.8}}})}});
    gateRefs.push_back(Ref(id));
}

// The finish zone of a level: entering it ends the level and opens the scene's finish popup.
// The finish arch stands over it.
J FinishZone(const std::string& id, const RoadPlace& place, double across, double length, const J& gateRefs) {
    J zone = ZoneBeside(id, "Finish", place, 0, across, length,
                        {{"type", "LevelFinish"},
                         {"FinishLevelPopup", Ref("finishPopup")},
                         {"Stars", J::array({Ref("star1"), Ref("star2"), Ref("star3")})},
                         {"LevelRewardTxt", Ref("levelReward")},
                         {"LevelRulesRewardTxt", Ref("rulesReward")},
                         {"LevelTotalRewardTxt", Ref("totalReward")},
                         {"NextLevelBtn", Ref("nextButton")},
                         {"Checkpoints", gateRefs}});
    zone["children"] =
        J::array({ModelAt("Arch", "props/finish_arch", {0, 0}, 0, std::max(across, 8.0) / 12.6)});
    return zone;
}

// A lesson: a road along a polyline, the car at its start, and a route for the scripted driver.
void WriteLesson(const J& lesson, const std::string& folder, const std::filesystem::path& models) {
    std::vector<Point> road;
    for (const auto& p : lesson["road"]) road.push_back({p[0].get<double>(), p[1].get<double>()});
    const double width = lesson["roadWidth"];
    const double speed = lesson["speed"];
    double extent = 0;
    for (const Point& p : road) extent = std::max({extent, std::fabs(p.x), std::fabs(p.z)});
    DrivingScene scene(std::ceil((extent + 60) / 50) * 100, RVec(road[0].x, 0, road[0].z + 3),
                       Yaw(road[0], road[1]), false);

    J pieces = J::array();
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        const Point a = road[i], b = road[i + 1];
        pieces.push_back(Box("Road" + std::to_string(i + 1), RVec((a.x + b.x) / 2, 0.01, (a.z + b.z) / 2),
                             RVec(width, 0.02, Length(a, b) + width), "Road", Round(Yaw(a, b)), 0, false));
    }
    scene.objects.push_back({{"name", "Road"}, {"children", pieces}});
    std::vector<double> clearings;
    std::vector<ClearStrip> lanes; // the traffic cars' lanes
    for (const auto& rule : lesson["rules"]) {
        clearings.push_back(rule.value("at", rule.value("to", 0.0)));
        if (rule["kind"] == "traffic") {
            const TrafficLane lane = TrafficLaneOf(rule, width);
            lanes.push_back({{Beside(PlaceAlong(road, lane.from - 5), lane.side),
                              Beside(PlaceAlong(road, lane.to + 5), lane.side)},
                             lane.width / 2});
        }
    }
    const std::string name = SceneName(lesson);
    scene.objects.push_back(
        Roadside(road, width, clearings, static_cast<unsigned>(std::hash<std::string>{}(name)), lanes));

    std::vector<double> bends; // distances of the road's corners
    double total = 0;
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        total += Length(road[i], road[i + 1]);
        if (i + 2 < road.size()) bends.push_back(total);
    }
    const double finishAt = lesson["finish"];

    // The route: a point every 20 m, slower into bends and up to a stop; the rule actions of a careful
    // driver.
    std::vector<RouteStep> route;
    std::vector<double> slowStretches; // ends of the stretches driven at 20 km/h
    std::vector<Detour> detours;
    for (double b : bends) slowStretches.push_back(b);
    J zones = J::array();
    J signs = J::array();
    for (const auto& rule : lesson["rules"]) {
        const std::string kind = rule["kind"];
        if (kind == "indicator") {
            const bool left = rule["side"] == "left";
            const double from = rule["from"], to = rule["to"];
            const std::string check = "signalCheck" + std::to_string(zones.size()),
                              fail = "signalFail" + std::to_string(zones.size());
            zones.push_back(
                ZoneAt(check, "CheckSignal", PlaceAlong(road, (from + to - 8) / 2), width, to - 8 - from,
                       {{"type", "CheckSignal"}, {"FailedSignal", Ref(fail)}, {"signalLeft", left}}));
            zones.push_back(
                ZoneAt(fail, "FailedSignal", PlaceAlong(road, to), width, 4,
                       {{"type", "FailedSignal"}, {"SignalChecker", Ref(check)}, {"signalLeft", left}}));
            route.push_back({from - 12, speed, {{"action", left ? "IndicatorLeft" : "IndicatorRight"}}});
            route.push_back({to + 25, speed, {{"action", "IndicatorOff"}}});
        } else if (kind == "stop") {
            const double at = rule["at"];
            const std::string check = "stopCheck" + std::to_string(zones.size()),
                              fail = "stopFail" + std::to_string(zones.size());
            zones.push_back(ZoneAt(check, "CheckStop", PlaceAlong(road, at - 6), width, 12,
                                   {{"type", "CheckStop"}, {"FailedStop", Ref(fail)}}));
            zones.push_back(ZoneAt(fail, "StopSignFail", PlaceAlong(road, at + 3), width, 3,
                                   {{"type", "StopSignFail"}, {"StopChecker", Ref(check)}}));
            signs.push_back(SignAt("stop", PlaceAlong(road, at), width));
            route.push_back({at - 5, 12, {{"action", "Stop"}, {"seconds", 1.5}}});
            slowStretches.push_back(at - 5);
        } else {
            AddHazard(kind, rule, road, width, zones, signs, route, slowStretches, detours, models);
        }
    }
    route.push_back(
        {lesson["seatBelt"].get<double>() - 9, 15, {{"action", "Press"}, {"button", Ref("seatBeltButton")}}});
    for (double d = 20; d < finishAt + 15; d += 20) route.push_back({d, speed, J::object()});
    route.push_back({finishAt + 15, speed, J::object()});
    for (auto& w : route)
        for (double end : slowStretches)
            if (w.at > end - 25 && w.at <= end + 3) w.speed = std::min(w.speed, 20.0);
    ApplyDetours(route, detours, 20);
    std::stable_sort(route.begin(), route.end(),
                     [](const RouteStep& a, const RouteStep& b) { return a.at < b.at; });
    J points = J::array();
    for (std::size_t i = 0; i < route.size(); ++i)
        points.push_back(
            RoutePointAt("Point" + std::to_string(i + 1), PlaceAlong(road, route[i].at), route[i]));
    scene.objects.push_back(
        {{"name", "Route"}, {"components", J::array({{{"type", "DrivingRoute"}}})}, {"children", points}});
    scene.objects.push_back(IntroCamera(road[0], Yaw(road[0], road[1])));
    scene.objects.push_back(LoadingView(lesson, road));

    // The seat-belt button of the dashboard, and the check once the car drives off.
    scene.AddToControls(DashboardButton("seatBeltButton", "SeatBelt", "ui/seat_belt", 0.06, 0.62, true));
    zones.push_back(ZoneAt("seatBeltCheck", "SeatBeltCheck", PlaceAlong(road, lesson["seatBelt"]), width, 4,
                           {{"type", "TriggerEvent"},
                            {"onEnter", J::array({{{"target", Ref("ruleHub")},
                                                   {"component", "Warnings"},
                                                   {"op", "CheckSeatBelt"},
                                                   {"args", J::array()}}})}}));
    scene.objects.push_back({{"name", "Rules"}, {"children", zones}});
    scene.objects.push_back({{"name", "Signs"}, {"children", signs}});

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
    J popups = RulePopups(hub);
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

// What a stunt level holds beside its scenery, on its straight track along z (metres, from the
// spawn point at -150): its gates, its finish zone and the scripted driver's route (`at` is z).
struct StuntCourse {
    std::vector<double> gates;
    double finish = 0, finishHeight = 0, finishAcross = 14, finishLength = 6;
    std::vector<RouteStep> route;
    // Ground beside the track that its trees keep clear of (a car park, stacked containers).
    std::vector<ClearStrip> clear;
};

// A stunt scene: one level object per level, side by side, each with its "SpawnPoint", gates and
// finish; one finish popup for them all.
template <class Build>
void WriteStuntScene(const std::string& name, const std::string& field, const std::string& prefix, int count,
                     const std::string& folder, Build build) {
    const double spacing = 60;
    DrivingScene scene(std::max(400.0, count * spacing + 200), Vec(0, 0, 0), 0, false);
    std::vector<std::string> ids;
    for (int level = 1; level <= count; ++level) {
        const std::string id = prefix + std::to_string(level);
        ids.push_back(id);
        J children = J::array({{{"name", "SpawnPoint"}, {"position", Vec(0, 0, -150)}}});
        const StuntCourse course = build(level, children);
        J gates = J::array(), gateRefs = J::array();
        for (double z : course.gates)
            AddGate(gates, gateRefs, id + "Gate" + std::to_string(gateRefs.size() + 1),
                    "Checkpoint" + std::to_string(gateRefs.size() + 1), {{0, z}, 0}, 10);
        children.push_back({{"name", "Checkpoints"}, {"children", gates}});
        J finish = FinishZone(id + "Finish", {{0, course.finish}, 0}, course.finishAcross,
                              course.finishLength, gateRefs);
        finish["position"][1] = Round(course.finishHeight);
        children.push_back(finish);
        J points = J::array();
        for (const RouteStep& step : course.route)
            points.push_back(
                RoutePointAt("Point" + std::to_string(points.size() + 1), {{0, step.at}, 0}, step));
        children.push_back({{"name", "Route"},
                            {"components", J::array({{{"type", "DrivingRoute"}}})},
                            {"children", points}});
        // Trees and lamps along the level's straight track.
        children.push_back(Roadside({{0, -165}, {0, course.finish + 40}}, 12, {},
                                    static_cast<unsigned>(level * 7919 + count), course.clear));
        scene.objects.push_back({{"id", id},
                                 {"name", id},
                                 {"active", false},
                                 {"position", RVec((level - (count + 1) / 2.0) * spacing, 0, 0)},
                                 {"children", children}});
    }
    scene.SetLevels(field, ids);
    scene.objects.push_back({{"name", "FinishCanvas"},
                             {"layer", UiLayer},
                             {"components", J::array({PhoneCanvas(10)})},
                             {"children", J::array({FinishPopup()})}});
    scene.Write(folder, name);
}

void WriteCity(const J& city, const std::string& folder) {
    const int blocks = city["blocks"];
    const double block = city["blockSize"], street = city["streetWidth"];
    const double pitch = block + street, half = blocks * pitch / 2;
    // The car starts in a street at the city's edge, heading in.
    DrivingScene scene(blocks * pitch + 200, RVec(-half + street / 2 + pitch, 0, -half + street / 2), 0,
                       true);
    // Each block holds four buildings on a pavement, each solid to its walls; the streets between
    // them are asphalt.
    struct Building {
        const char* model;
        double width, depth, height;
    };
    constexpr Building kinds[] = {{"buildings/block_a", 16.2, 12.2, 14.5},
                                  {"buildings/block_b", 14.2, 14.2, 30.5},
                                  {"buildings/block_c", 20.2, 12.2, 12.5}};
    J buildings = J::array();
    buildings.push_back(Box("Streets", Vec(0, 0.004, 0),
                            RVec(blocks * pitch + street, 0.008, blocks * pitch + street), "Road", 0, 0,
                            false));
    for (int i = 0; i < blocks; ++i)
        for (int j = 0; j < blocks; ++j) {
            const double cx = -half + street + i * pitch + block / 2,
                         cz = -half + street + j * pitch + block / 2;
            J lots =
                J::array({Box("Pavement", Vec(0, 0.1, 0), RVec(block, 0.2, block), "Pavement", 0, 0, false)});
            for (int q = 0; q < 4; ++q) {
                const Building& kind = kinds[(i * 5 + j * 3 + q) % 3];
                const double scale = 1.4 + 0.15 * ((i + j + q) % 3);
                const double qx = (q % 2 ? 1 : -1) * block / 4, qz = (q < 2 ? 1 : -1) * block / 4;
                J lot = ModelAt("Building", kind.model, {qx, qz}, 0, scale);
                lot["position"][1] = 0.2;
                lot["components"] = J::array({{{"type", "BoxCollider"},
                                               {"center", RVec(0, kind.height / 2, 0)},
                                               {"size", RVec(kind.width, kind.height, kind.depth)}}});
                lots.push_back(lot);
            }
            buildings.push_back({{"name", "Block" + std::to_string(i * blocks + j + 1)},
                                 {"position", RVec(cx, 0, cz)},
                                 {"children", lots}});
        }
    scene.objects.push_back({{"name", "City"}, {"children", buildings}});
    scene.Write(folder, "GameScene");
}

// Every car of the catalogue in rows under the same light, each on its own rims, seen from above
// at an angle by a still camera.
void WriteCarLineup(const J& catalogue, const std::string& folder) {
    J objects = J::array();
    objects.push_back(Sun());
    objects.push_back(Box("Floor", Vec(0, -0.5, 0), Vec(80, 1, 80), "Pavement"));
    constexpr int columns = 5;
    const double across = 5.4, deep = 6.5;
    int count = 0;
    for (const auto& car : catalogue["cars"]) {
        const int row = count / columns, column = count % columns;
        ++count;
        std::string file = car["file"];
        file = file.substr(0, file.size() - 4);
        std::string rim = car["rim"];
        rim = rim.substr(0, rim.size() - 4);
        const double wheelScale = car["wheelRadius"].get<double>() / 0.34;
        J wheels = J::array();
        for (const auto& [node, at] : car["wheels"].items()) {
            J wheel = RimAt(node, rim, RVec(at[0], at[1], at[2]), at[0].get<double>() < 0);
            if (wheelScale != 1) wheel["scale"] = RVec(wheelScale, wheelScale, wheelScale);
            wheels.push_back(wheel);
        }
        objects.push_back({{"name", "car" + std::to_string(car["index"].get<int>())},
                           {"model", file},
                           {"position", RVec((column - (columns - 1) / 2.0) * across, 0, -row * deep)},
                           {"rotation", Vec(0, 35, 0)},
                           {"children", wheels}});
    }
    const double rows = (count + columns - 1) / columns;
    objects.push_back({{"name", "Camera"},
                       {"tag", "MainCamera"},
                       {"position", RVec(0, 15, 14)},
                       {"rotation", LookFrom({0, 15, 14}, {0, 0, -(rows - 1) * deep / 2})},
                       {"components", J::array({{{"type", "Camera"}, {"fieldOfView", 48}}})}});
    WriteScene(folder, "CarLineup", objects);
}

// Writes the scenes; a description it cannot use throws.
int Generate(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: roadwise_generate <Levels.json> <Scenes folder>\n");
        return 2;
    }
    // The level design, and beside it the modelled catalogue and how each car drives.
    const std::filesystem::path designFile = argv[1], content = designFile.parent_path();
    J design, cars, figures;
    for (auto [file, into] :
         {std::pair{designFile, &design}, std::pair{content / "Models" / "cars.json", &cars},
          std::pair{content / "Garage.json", &figures}}) {
        try {
            *into = J::parse(std::ifstream(file));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "roadwise_generate: %s: %s\n", file.string().c_str(), e.what());
            return 2;
        }
    }
    const std::string folder = argv[2];
    const std::filesystem::path models = content / "Models";
    std::vector<std::string> order{"Start", "LoadScreen", "Menu"};
    WriteScene(folder, "Menu", MenuScene(cars, figures));

    for (const auto& lesson : design["lessons"]) {
        WriteLesson(lesson, folder, models);
        order.push_back(SceneName(lesson));
    }
    WriteCity(design["city"], folder);

    const J& ramp = design["megaRamp"];
    WriteStuntScene(
        "MegaRampScene", "MegaRampLvls", "MegaRamp", ramp["levels"], folder, [&](int level, J& children) {
            const double height =
                ramp["firstRampHeight"].get<double>() + (level - 1) * ramp["heightStep"].get<double>();
            const double gap = ramp["firstGap"].get<double>() + (level - 1) * ramp["gapStep"].get<double>();
            // A 230 m run-up to the ramp; the jump from its lip over the gap onto a 100 m landing as high
            // as the lip, and the finish on the landing.
            const double rampLength = 24, foot = 80, lip = foot + rampLength, landing = 100;
            children.push_back(Box("Runway", RVec(0, 0.01, (-155 + foot) / 2), RVec(10, 0.02, foot + 155),
                                   "Road", 0, 0, false));
            children.push_back(StuntRamp("Ramp", {0, foot}, 10, rampLength, height));
            children.push_back(Box("Landing", RVec(0, height / 2, lip + gap + landing / 2),
                                   RVec(12, height, landing), "Ramp"));
            // Shipping containers stacked beside the gap, as high as the jump.
            const char* const containers[] = {"stunts/container_red", "stunts/container_blue",
                                              "stunts/container_green"};
            for (int k = 0; k < 2 + static_cast<int>(height / 5); ++k)
                for (const double side : {-1.0, 1.0}) {
                    J box = ModelAt("Container", containers[(k + level) % 3], {side * 9, lip + gap / 2}, 90);
                    box["position"][1] = 2.6 * k;
                    children.push_back(box);
                }
            StuntCourse course;
            course.gates = {-110, -55};
            course.finish = lip + gap + landing * 0.75;
            course.finishHeight = height;
            course.clear = {{{{-12.5, lip + gap / 2}, {12.5, lip + gap / 2}}, 2}};
            // The careful driver comes to the ramp at the speed that carries the car 15 m past the gap: the
            // lip's speed, thrown at the ramp's angle, lands as high as it left; the climb to the lip
            // costs about a third more than its height (the suspension takes its share). It holds that
            // speed over the ramp and the gap, towards the start of the landing (ahead of the car all the
            // way up the ramp), and slows down once landed.
            constexpr double g = 9.81;
            const double angle = RampLaunchAngle(rampLength, height) * Pi / 180;
            const double speed = std::sqrt(g * (gap + 15) / std::sin(2 * angle) + 1.3 * 2 * g * height) * 3.6;
            course.route = {{-120, speed, J::object()},
                            {-60, speed, J::object()},
                            {lip + gap, speed, J::object()},
                            {course.finish, 60, J::object()},
                            {course.finish + 20, 30, J::object()}};
            return course;
        });
    const J& brake = design["breakMode"];
    WriteStuntScene("BreakGameScene", "BreakModeLvls", "BreakLevel", brake["levels"], folder,
                    [&](int level, J& children) {
                        const double runUp = brake["firstRunUp"].get<double>() +
                                             (level - 1) * brake["runUpStep"].get<double>();
                        const double stopZone = brake["firstStopZone"].get<double>() +
                                                (level - 1) * brake["stopZoneStep"].get<double>();
                        const double start = -150;
                        children.push_back(Box("Runway", RVec(0, 0.01, start + runUp / 2),
                                               RVec(10, 0.02, runUp), "Road", 0, 0, false));
                        children.push_back(Box("StopZone", RVec(0, 0.02, start + runUp + stopZone / 2),
                                               RVec(10, 0.02, stopZone), "StopZone", 0, 0, false));
                        children.push_back(Box("Wall", RVec(0, 1.5, start + runUp + stopZone + 1),
                                               Vec(12, 3, 2), "Barrier"));
                        StuntCourse course;
                        course.gates = {start + runUp / 2};
                        course.finish = start + runUp + stopZone / 2;
                        course.finishLength = stopZone;
                        course.route = {{start + runUp / 2, 70, J::object()},
                                        {start + runUp, 70, {{"action", "Stop"}, {"seconds", 2.0}}}};
                        return course;
                    });
    const J& park = design["parking"];
    WriteStuntScene(
        "ParkingScene", "ParkingLvls", "ParkingLevel", park["levels"], folder, [&](int level, J& children) {
            const double bay =
                park["firstBayWidth"].get<double>() + (level - 1) * park["bayWidthStep"].get<double>();
            const double distance =
                park["firstDistance"].get<double>() + (level - 1) * park["distanceStep"].get<double>();
            const double z = -150 + distance;
            auto barrier = [&](const std::string& name, J position, J size) {
                J b = Box(name, position, size, "Barrier");
                b["components"].push_back({{"type", "ParkingBoundary"}});
                return b;
            };
            // The lane up to a car park of five bays painted side by side, the level's bay in the middle
            // between its barriers (its lines along their inner faces).
            const double pitch = bay + 0.5, lot = z - 2;
            children.push_back(
                Box("Lane", RVec(0, 0.01, (-155 + lot) / 2), RVec(8, 0.02, lot + 155), "Road", 0, 0, false));
            children.push_back(
                Box("CarPark", RVec(0, 0.01, lot + 5), RVec(5 * pitch + 2, 0.02, 10), "Road", 0, 0, false));
            for (int k = -2; k <= 2; ++k)
                children.push_back(PaintedBay("Bay", {k * pitch, z + 3}, bay + 0.12, 6));
            children.push_back(barrier("BayLeft", RVec(-bay / 2 - 0.25, 0.5, z + 3), Vec(0.5, 1, 6)));
            children.push_back(barrier("BayRight", RVec(bay / 2 + 0.25, 0.5, z + 3), Vec(0.5, 1, 6)));
            children.push_back(barrier("BayEnd", RVec(0, 0.5, z + 6.25), RVec(bay + 1, 1, 0.5)));
            StuntCourse course;
            course.gates = {-150 + distance / 2};
            course.finish = z + 3;
            course.finishAcross = bay - 0.5;
            course.finishLength = 5;
            course.clear = {{{{-5 * pitch / 2 - 1, lot + 5}, {5 * pitch / 2 + 1, lot + 5}}, 5}};
            course.route = {{-150 + distance / 2, 20, J::object()},
                            {z - 2, 10, J::object()},
                            {z + 4.5, 6, {{"action", "Stop"}, {"seconds", 2.0}, {"radius", 1.0}}}};
            return course;
        });
    order.insert(order.end(), {"GameScene", "MegaRampScene", "BreakGameScene", "ParkingScene"});
    // Test tracks: lessons that hold every kind of rule, for tests and measurements; no menu opens them.
    for (const auto& track : design["testTracks"]) {
        WriteLesson(track, folder, models);
        order.push_back(SceneName(track));
    }

    // The car line-up: every car of the catalogue on its rims, for a look at them all at once.
    WriteCarLineup(cars, folder);
    order.push_back("CarLineup");

    std::ofstream buildOrder(folder + "/BuildOrder.json");
    Print(buildOrder, J{{"scenes", order}}, 0);
    buildOrder << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Generate(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roadwise_generate: %s: %s\n", argv[1], e.what());
        return 2;
    }
}

#include "Content/Generator/StuntCourses.h"

#include "Content/Generator/DrivingScene.h"
#include "Content/Generator/Route.h"
#include "Content/Generator/Scenery.h"
#include "Content/Generator/Stunts.h"
#include "Content/Generator/UiElements.h"
#include "Content/Generator/Zones.h"
#include "Content/Modeller/LoopProfile.h"
#include "Content/Modeller/RampProfile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace scenegen {
namespace {

constexpr double G = 9.81;

// What a stunt level holds beside its scenery: its road from the spawn point on, its gates, its goal
// and the scripted driver's route (all `at` distances along the road).
struct StuntCourse {
    std::vector<Point> road{{0, -150}};
    double roadWidth = 10;
    std::vector<double> gates;
    double finish = 0, finishHeight = 0, finishAcross = 14, finishLength = 6;
    // The goal is to stand still inside the finish zone (braking, parking) rather than to drive into it.
    bool stopInside = false;
    std::vector<RouteStep> route;
    // Ground beside the road that its trees keep clear of (a car park, stacked containers).
    std::vector<ClearStrip> clear;

    // Which way the road runs at its end (degrees about y).
    double heading = 0;

    RoadPlace Place(double at) const { return PlaceAlong(road, at); }
    // The point `length` metres straight on from the road's end.
    Point Ahead(double length) const { return Along(road.back(), heading, length); }
    // The road goes `length` metres straight on.
    void Straight(double length) { road.push_back(Ahead(length)); }
    // The road turns `degrees` (to the right when positive) on an arc of `radius` metres, in chords of
    // at most 10 degrees.
    void Bend(double degrees, double radius) {
        const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(degrees) / 10)));
        const double turn = degrees / steps, chord = 2 * radius * std::sin(std::fabs(turn) * Pi / 360);
        for (int i = 0; i < steps; ++i) road.push_back(Along(road.back(), heading + turn * (i + 0.5), chord));
        heading += degrees;
    }
    // Route points every `step` metres from `from` up to `to`, at `speed`.
    void DriveAlong(double from, double to, double step, double speed) {
        for (double at = from; at < to - 0.5; at += step) route.push_back({at, speed, J::object()});
    }
};

// The stage of a mode's description that a level belongs to: the last one it has reached.
const J& StageOf(const J& description, int level) {
    const J* stage = nullptr;
    for (const J& s : description.at("stages"))
        if (s.at("from").get<int>() <= level) stage = &s;
    if (!stage) throw std::runtime_error("no stage holds level " + std::to_string(level));
    return *stage;
}

// A value of the description that grows level by level from its first value.
double Grown(const J& description, const char* first, const char* step, int level) {
    return description.at(first).get<double>() + (level - 1) * description.at(step).get<double>();
}

// A solid obstacle that puts the car back at the start when it touches it.
J Obstacle(J object, J colliderCenter, J colliderSize) {
    object["components"] =
        J::array({{{"type", "BoxCollider"}, {"center", colliderCenter}, {"size", colliderSize}},
                  {{"type", "ParkingBoundary"}}});
    return object;
}
J ObstacleBox(const std::string& name, J position, J size, double yaw) {
    J box = Box(name, position, size, "Barrier", yaw);
    box["components"].push_back({{"type", "ParkingBoundary"}});
    return box;
}

// A model standing at a point, turned `yaw`, raised `height`.
J Standing(const std::string& name, const std::string& model, Point at, double yaw, double height = 0) {
    J o = ModelAt(name, model, at, yaw);
    o["position"][1] = Round(height);
    return o;
}

// A stunt scene: one level object per level, side by side, each with its "SpawnPoint", gates, goal and
// route; one finish popup for them all, and the goal told on the screen at the start.
template <class Build>
void WriteStuntScene(const std::string& name, const std::string& field, const std::string& prefix, int count,
                     const std::string& hint, const std::string& folder, const rw::catalogue::Catalogue& cars,
                     Build build) {
    const double spacing = 60;
    DrivingScene scene(std::max(400.0, count * spacing + 200), Vec(0, 0, 0), 0, false);
    scene.AddAmbience("ambience/wind");
    std::vector<std::string> ids;
    bool stopInside = false;
    for (int level = 1; level <= count; ++level) {
        const std::string id = prefix + std::to_string(level);
        ids.push_back(id);
        J children = J::array({{{"name", "SpawnPoint"}, {"position", Vec(0, 0, -150)}}});
        StuntCourse course;
        build(level, course, children);
        J gates = J::array(), gateRefs = J::array();
        for (double at : course.gates)
            AddGate(gates, gateRefs, id + "Gate" + std::to_string(gateRefs.size() + 1),
                    "Checkpoint" + std::to_string(gateRefs.size() + 1), course.Place(at), course.roadWidth);
        children.push_back({{"name", "Checkpoints"}, {"children", gates}});
        stopInside |= course.stopInside;
        J finish = course.stopInside ? StopZoneFinish(id + "Finish", course.Place(course.finish),
                                                      course.finishAcross, course.finishLength, gateRefs)
                                     : FinishZone(id + "Finish", course.Place(course.finish),
                                                  course.finishAcross, course.finishLength, gateRefs);
        finish["position"][1] = Round(course.finishHeight);
        children.push_back(finish);
        children.push_back(RouteObject(course.route, [&](double at) { return course.Place(at); }));
        // Trees and lamps along the level's road, from behind the start to past its end.
        std::vector<Point> around = course.road;
        around.insert(around.begin(), {0, -165});
        around.push_back(course.Ahead(40));
        children.push_back(Roadside(around, course.roadWidth + 2, {},
                                    static_cast<unsigned>(level * 7919 + count), course.clear));
        scene.objects.push_back({{"id", id},
                                 {"name", id},
                                 {"active", false},
                                 {"position", RVec((level - (count + 1) / 2.0) * spacing, 0, 0)},
                                 {"children", children}});
    }
    scene.SetLevels(field, ids);
    scene.AddToControls(GoalHint(hint));
    scene.LeaveOutIndicators();
    // A mode that stops in a zone shows how far the zone is.
    if (stopInside) scene.AddToControls(TargetZoneGauge());
    scene.objects.push_back(
        {{"name", "FinishCanvas"},
         {"layer", UiLayer},
         {"components", J::array({PhoneCanvas(10)})},
         {"children",
          J::array({FinishPopup(cars),
                    RetryPromptCard("retryPrompt", Calls("retryWatch", "RetryPrompt", "Retry"))})}});
    // Watches for a car stuck off its course, and shows the prompt to try again.
    scene.objects.push_back(
        {{"id", "retryWatch"},
         {"name", "RetryWatch"},
         {"components", J::array({{{"type", "RetryPrompt"}, {"Prompt", Ref("retryPrompt")}}})}});
    scene.Write(folder, name);
}

// A loop on the way from the start, `loopAt` metres along the road: its way out on the road, its way in
// LoopShift to the left, where the car starts. The careful driver comes at the speed that would leave
// v² = 4 g r at the top if the climb cost a third more than its height; the jolt of running into the
// curve takes more, and about 2 g r is left, enough to keep the wheels pressed to the track upside
// down. It follows the track round and drives on at `speedAfter`.
void AddLoop(StuntCourse& course, J& children, double loopAt, double speedAfter) {
    using rw::modeller::LoopRadius;
    using rw::modeller::LoopShift;
    const double start = course.road.front().z, lane = -LoopShift;
    const double speed = std::sqrt(4 * G * LoopRadius + 1.3 * 2 * G * 2 * LoopRadius) * 3.6;
    children.front()["position"] = RVec(lane, 0, start);
    children.push_back(StuntLoop("Loop", {lane, start + loopAt}));
    children.push_back(Box("LoopRunway", RVec((lane + 2) / 2, 0.01, start + (loopAt - 5) / 2),
                           RVec(8 - lane, 0.02, loopAt + 5), "Road", 0, 0, false));
    course.clear.push_back({{{lane, start - 15}, {lane, start + loopAt + 8}}, 4});
    for (const double at : {30.0, loopAt - 10}) course.route.push_back({at, speed, J::object(), lane});
    // Round the track, a point every 30 degrees, each reached within a metre, for seen from above they
    // crowd together.
    for (int k = 1; k < 12; ++k) {
        const Vec3 p = LoopTrack(k / 12.0);
        course.route.push_back({loopAt + k / 12.0,
                                speed,
                                {{"radius", 1.0}},
                                0,
                                "Every",
                                Vec3{lane + p.x, p.y, start + loopAt + p.z}});
    }
    course.DriveAlong(loopAt + 15, RoadLength(course.road) - 20, 60, speedAfter);
}

} // namespace

void WriteMegaRampScene(const J& description, const std::string& folder,
                        const rw::catalogue::Catalogue& cars) {
    WriteStuntScene(
        "MegaRampScene", "MegaRampLvls", "MegaRamp", description.at("levels"),
        "Jump the gap and land on the ramp", folder, cars, [&](int level, StuntCourse& course, J& children) {
            const J& stage = StageOf(description, level);
            const double height = Grown(description, "firstRampHeight", "heightStep", level);
            const double gap = Grown(description, "firstGap", "gapStep", level);
            const double angle = description.at("launchAngle").get<double>();
            const double runUp = description.at("runUp").get<double>();
            const int jumps = stage.at("jumps");
            const bool landingRamp = stage.at("landing") == "ramp";
            const double width = stage.at("landingWidth");
            const double rampLength = RampLength(height, angle), landingLength = 1.6 * rampLength + 10;
            // The careful driver comes to each ramp at the speed that carries the car past the gap (15 m
            // onto a level landing, 6 m down a landing ramp): the lip's speed, thrown at the ramp's angle,
            // lands as high as it left; the climb to the lip costs about a third more than its height
            // (the suspension takes its share). It holds that speed over the ramp and the gap (ahead of
            // the car all the way up the ramp), and slows down once landed.
            const double overshoot = landingRamp ? 6 : 15;
            const double speed =
                std::sqrt(G * (gap + overshoot) / std::sin(2 * angle * Pi / 180) + 1.3 * 2 * G * height) *
                3.6;
            const char* const containers[] = {"stunts/container_red", "stunts/container_blue",
                                              "stunts/container_green"};

            const double start = -150;
            // Every few levels a loop stands on the way, the whole run-up to the ramp still ahead past it.
            const int loopEvery = description.at("loopEvery");
            const double loopAt = level % loopEvery == 0 ? description.at("loopAt").get<double>() : 0;
            double foot = loopAt + runUp; // of the next ramp, along the road from the start
            course.Straight(foot);
            course.gates = {foot - 40};
            if (loopAt > 0)
                AddLoop(course, children, loopAt, speed);
            else
                course.DriveAlong(30, foot - 20, 60, speed);
            // Asphalt along the middle of the course, `across` wide, between two distances from the start.
            auto runway = [&](const std::string& name, double from, double to, double across) {
                children.push_back(Box(name, RVec(0, 0.01, start + (from + to) / 2),
                                       RVec(across, 0.02, to - from), "Road", 0, 0, false));
            };
            // The runway to the first ramp begins past the loop, if there is one.
            runway("Runway", loopAt > 0 ? loopAt : -5, foot, 10);
            for (int jump = 1; jump <= jumps; ++jump) {
                const std::string n = jump == 1 ? "" : std::to_string(jump);
                const double lip = foot + rampLength, landing = lip + gap;
                children.push_back(StuntRamp("Ramp" + n, {0, start + foot}, 10, rampLength, height));
                // Falling into the gap, or off the side of the landing, puts the car back at the start.
                auto fallen = [&](const std::string& name, double x, double across, double from,
                                  double length) {
                    return J{{"name", name},
                             {"position", RVec(x, 0.5, start + from + length / 2)},
                             {"components", J::array({{{"type", "BoxCollider"},
                                                       {"size", RVec(across, 1, length)},
                                                       {"isTrigger", true}},
                                                      {{"type", "Boundary"}}})}};
                };
                children.push_back(fallen("Gap" + n, 0, 40, lip, gap));
                // Off the side of a landing ramp is a fall where it stands more than a metre high; by its
                // foot the car only runs onto the ground beside the outrun and drives back.
                const double high = rw::modeller::RampRun(std::min(1 / height, 1.0));
                const double landed = landingRamp ? landingLength * (1 - high) : 100;
                for (const double side : {-1.0, 1.0})
                    children.push_back(
                        fallen("OffTheLanding" + n, side * (width / 2 + 6.5), 10, landing, landed));
                // Shipping containers stacked beside the gap as high as the jump, and, on the harder
                // levels, in the gap for the car to clear.
                const int stack = static_cast<int>(height / 2.59);
                for (int k = 0; k < 2 + stack; ++k)
                    for (const double side : {-1.0, 1.0})
                        children.push_back(Standing("Container", containers[(k + level) % 3],
                                                    {side * (width / 2 + 4), start + lip + gap / 2}, 90,
                                                    2.6 * k));
                if (stage.at("containersInGap").get<bool>())
                    for (int k = 0; k < stack; ++k)
                        for (const double side : {-1.0, 1.0})
                            children.push_back(
                                Obstacle(Standing("GapContainer", containers[(k + level + 1) % 3],
                                                  {side * 3.05, start + lip + gap / 2}, 90, 2.6 * k),
                                         Vec(0, 1.295, 0), Vec(2.44, 2.59, 6.06)));
                course.clear.push_back(
                    {{{-width / 2 - 8, start + lip + gap / 2}, {width / 2 + 8, start + lip + gap / 2}}, 3});
                course.Straight(rampLength + gap);
                course.route.push_back({landing, speed, J::object()});
                if (!landingRamp) {
                    children.push_back(Box("Landing", RVec(0, height / 2, start + landing + 50),
                                           RVec(width, height, 100), "Ramp"));
                    course.Straight(100);
                    course.finish = landing + 75;
                    course.finishHeight = height;
                    break;
                }
                children.push_back(
                    LandingRamp("Landing" + n, {0, start + landing}, width, landingLength, height));
                course.Straight(landingLength);
                const double down = landing + landingLength;
                course.route.push_back({down, speed, J::object()});
                if (jump < jumps) {
                    // A level stretch to the next ramp, to gather speed again and to straighten up in
                    // the middle of the course after a landing that threw the car aside.
                    const double between = 90;
                    foot = down + between;
                    runway("Runway" + std::to_string(jump + 1), down, foot, 10);
                    course.Straight(between);
                    course.route.push_back({foot - 20, speed, J::object()});
                } else {
                    runway("Outrun", down, down + 70, width);
                    course.Straight(70);
                    course.finish = down + 35;
                }
            }
            course.route.push_back({course.finish, 60, J::object()});
            course.route.push_back({course.finish + 20, 30, J::object()});
        });
}

void WriteBreakScene(const J& description, const std::string& folder, const rw::catalogue::Catalogue& cars) {
    WriteStuntScene(
        "BreakGameScene", "BreakModeLvls", "BreakLevel", description.at("levels"),
        "Stop inside the green zone", folder, cars, [&](int level, StuntCourse& course, J& children) {
            const J& stage = StageOf(description, level);
            const double runUp = Grown(description, "firstRunUp", "runUpStep", level);
            const double zone = Grown(description, "firstStopZone", "stopZoneStep", level);
            const double speed = Grown(description, "firstSpeed", "speedStep", level);
            const double bend = stage.at("bend");
            // The run-up, bending half way on the harder levels, the zone and the obstacles past it.
            if (bend != 0) {
                course.Straight(runUp * 0.4);
                course.Bend(bend, 60);
            }
            const double straight = RoadLength(course.road);
            course.Straight(runUp - straight + zone + 30);
            children.push_back(RoadPieces(course.road, course.roadWidth));
            const RoadPlace middle = course.Place(runUp + zone / 2);
            children.push_back(Box("StopZone", RVec(middle.at.x, 0.025, middle.at.z),
                                   RVec(course.roadWidth, 0.01, zone), "GoalZone", middle.yaw, 0, false));
            for (const double edge : {runUp, runUp + zone}) {
                const RoadPlace line = course.Place(edge);
                children.push_back(Box("ZoneLine", RVec(line.at.x, 0.03, line.at.z),
                                       RVec(course.roadWidth, 0.01, 0.3), "RoadMarking", line.yaw, 0, false));
            }
            // The finish arch over the middle of the zone, to be seen from the start.
            children.push_back(
                ModelAt("Arch", "props/finish_arch", middle.at, middle.yaw, course.roadWidth / 12.6 + 0.1));
            const RoadPlace stop = course.Place(runUp + zone + 2);
            const std::string obstacle = stage.at("obstacle");
            if (obstacle == "wall") {
                children.push_back(ObstacleBox("Wall", RVec(stop.at.x, 1.5, stop.at.z),
                                               RVec(course.roadWidth + 2, 3, 1), stop.yaw));
            } else if (obstacle == "cones") {
                for (int row = 0; row < 2; ++row)
                    for (double side = -5 + 0.5 * row; side <= 5; side += 1.0) {
                        const RoadPlace at = course.Place(runUp + zone + 1 + row);
                        children.push_back(Obstacle(Standing("Cone", "props/cone", Beside(at, side), at.yaw),
                                                    Vec(0, 0.375, 0), Vec(0.4, 0.75, 0.4)));
                    }
            } else if (obstacle == "barriers") {
                for (double side = -4.5; side <= 4.5; side += 1.8)
                    children.push_back(
                        Obstacle(Standing("RoadBarrier", "props/road_barrier", Beside(stop, side), stop.yaw),
                                 Vec(0, 0.55, 0), Vec(1.8, 1.1, 0.4)));
            } else if (obstacle == "containers") {
                for (const double side : {-3.05, 3.05})
                    children.push_back(
                        Obstacle(Standing("Container", "stunts/container_blue",
                                          Beside(course.Place(runUp + zone + 3.5), side), stop.yaw + 90),
                                 Vec(0, 1.295, 0), Vec(2.44, 2.59, 6.06)));
            } else {
                throw std::runtime_error("unknown obstacle '" + obstacle + "'");
            }
            course.gates = {runUp * 0.5};
            course.stopInside = true;
            course.finish = runUp + zone / 2;
            course.finishAcross = course.roadWidth;
            course.finishLength = zone;
            // The careful driver comes at the level's speed and brakes where it comes to a walking pace
            // before the middle of the zone (braking at about 6 m/s² on the way), then stops there.
            const double braking = std::pow(speed / 3.6, 2) / (2 * 6.0) + 8;
            const double brakeAt = std::max(20.0, course.finish - braking);
            course.DriveAlong(20, brakeAt, 20, speed);
            course.route.push_back({brakeAt, speed, J::object()});
            course.route.push_back(
                {course.finish, 8, {{"action", "Stop"}, {"seconds", 1.0}, {"radius", 1.0}}});
        });
}

void WriteParkingScene(const J& description, const std::string& folder, const std::filesystem::path& models,
                       const rw::catalogue::Catalogue& cars) {
    WriteStuntScene(
        "ParkingScene", "ParkingLvls", "ParkingLevel", description.at("levels"),
        "Park in the green bay and stop", folder, cars, [&](int level, StuntCourse& course, J& children) {
            const J& stage = StageOf(description, level);
            const double bay = Grown(description, "firstBayWidth", "bayWidthStep", level);
            const double distance = Grown(description, "firstDistance", "distanceStep", level);
            const bool turn = stage.at("turn");
            course.roadWidth = 8;
            // The lane, turning right on the way on the harder levels, up to a row of five bays across its
            // end; the level's bay is the middle one, its centre 3 m into it.
            if (turn) {
                course.Straight(30);
                course.Bend(90, 10);
                course.Straight(distance);
            } else {
                course.Straight(distance);
            }
            const double entry = RoadLength(course.road), centre = entry + 3;
            course.Straight(8);
            const double pitch = bay + 0.15;
            const RoadPlace lane = course.Place(entry - 4), middle = course.Place(centre);
            children.push_back(RoadPieces({course.road.begin(), course.road.end() - 1}, course.roadWidth));
            const Point park = course.Place(entry + 4).at;
            children.push_back(Box("CarPark", RVec(park.x, 0.012, park.z), RVec(5 * pitch + 3, 0.02, 11),
                                   "Road", middle.yaw, 0, false));
            for (int k = -2; k <= 2; ++k)
                children.push_back(PaintedBay("Bay", Beside(middle, k * pitch), middle.yaw, bay + 0.12, 6));
            children.push_back(Box("GoalBay", RVec(middle.at.x, 0.026, middle.at.z),
                                   RVec(bay - 0.35, 0.01, 5.6), "GoalZone", middle.yaw, 0, false));
            children.push_back(SignAt("parking", lane, course.roadWidth));
            const RoadPlace back = course.Place(centre + 3.25);
            children.push_back(ObstacleBox("BayEnd", RVec(back.at.x, 0.5, back.at.z),
                                           RVec(5 * pitch + 1, 1, 0.5), back.yaw));
            if (stage.at("neighbours") == "barriers") {
                for (const double side : {-1.0, 1.0}) {
                    const Point at = Beside(middle, side * (bay / 2 + 0.25));
                    children.push_back(ObstacleBox(side < 0 ? "BayLeft" : "BayRight", RVec(at.x, 0.5, at.z),
                                                   Vec(0.5, 1, 6), middle.yaw));
                }
            } else {
                const char* const parked[] = {"traffic/saloon_white", "traffic/hatch_blue",
                                              "traffic/estate_grey", "traffic/taxi_yellow"};
                int n = level;
                for (const int k : {-2, -1, 1, 2}) {
                    const std::string model = parked[n++ % 4];
                    J car = Standing("ParkedCar", model, Beside(middle, k * pitch), middle.yaw);
                    car["children"] = J::array();
                    for (const auto& [node, at] : WheelPlaces(models, model))
                        car["children"].push_back(RimAt(node, "wheels/rim0", at, at[0].get<double>() < 0));
                    children.push_back(Obstacle(car, Vec(0, 0.8, 0), Vec(1.8, 1.4, 4.2)));
                }
            }
            course.clear = {{{Beside(middle, -3 * pitch), Beside(middle, 3 * pitch)}, 6}};
            course.gates = {entry - 6};
            course.stopInside = true;
            course.finish = centre;
            // The car's centre inside the bay's middle, far enough from every line for the whole car.
            course.finishAcross = std::max(0.6, bay - 1.9);
            course.finishLength = 1.6;
            course.DriveAlong(10, entry - 12, turn ? 5 : 10, 20);
            course.route.push_back({entry - 8, 8, J::object()});
            course.route.push_back({entry - 1, 6, J::object()});
            course.route.push_back({centre, 5, {{"action", "Stop"}, {"seconds", 1.0}, {"radius", 0.6}}});
        });
}

} // namespace scenegen

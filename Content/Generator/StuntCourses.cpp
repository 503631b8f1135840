#include "Content/Generator/StuntCourses.h"

#include "Content/Generator/DrivingScene.h"
#include "Content/Generator/Route.h"
#include "Content/Generator/Scenery.h"
#include "Content/Generator/Stunts.h"
#include "Content/Generator/UiElements.h"
#include "Content/Generator/Zones.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace scenegen {
namespace {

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
        children.push_back(RouteObject(course.route, [](double z) { return RoadPlace{{0, z}, 0}; }));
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

} // namespace

void WriteMegaRampScene(const J& description, const std::string& folder) {
    WriteStuntScene(
        "MegaRampScene", "MegaRampLvls", "MegaRamp", description["levels"], folder,
        [&](int level, J& children) {
            const double height = description["firstRampHeight"].get<double>() +
                                  (level - 1) * description["heightStep"].get<double>();
            const double gap =
                description["firstGap"].get<double>() + (level - 1) * description["gapStep"].get<double>();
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
}

void WriteBreakScene(const J& description, const std::string& folder) {
    WriteStuntScene("BreakGameScene", "BreakModeLvls", "BreakLevel", description["levels"], folder,
                    [&](int level, J& children) {
                        const double runUp = description["firstRunUp"].get<double>() +
                                             (level - 1) * description["runUpStep"].get<double>();
                        const double stopZone = description["firstStopZone"].get<double>() +
                                                (level - 1) * description["stopZoneStep"].get<double>();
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
}

void WriteParkingScene(const J& description, const std::string& folder) {
    WriteStuntScene(
        "ParkingScene", "ParkingLvls", "ParkingLevel", description["levels"], folder,
        [&](int level, J& children) {
            const double bay = description["firstBayWidth"].get<double>() +
                               (level - 1) * description["bayWidthStep"].get<double>();
            const double distance = description["firstDistance"].get<double>() +
                                    (level - 1) * description["distanceStep"].get<double>();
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
}

} // namespace scenegen

// Writes the driving scenes (lessons, free ride, the three stunt modes) and the build order from
// the compact description in Content/Levels.json.
//
//   roadwise_generate <Levels.json> <output Scenes folder>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using J = nlohmann::ordered_json;
constexpr double Pi = 3.14159265358979;
constexpr int UiLayer = 5;

struct Point {
    double x, z;
};

// JSON with objects indented and arrays of plain values on one line, for readable diffs.
void Print(std::ostream& out, const J& value, int depth) {
    const std::string pad(depth * 2, ' '), inner((depth + 1) * 2, ' ');
    const bool flat = value.is_array() && std::none_of(value.begin(), value.end(), [](const J& v) { return v.is_structured(); });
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

J Ref(const std::string& id) { return {{"ref", id}}; }
J Vec(double x, double y, double z) { return J::array({x, y, z}); }

double Round(double v) { return std::round(v * 1000.0) / 1000.0; }
J RVec(double x, double y, double z) { return Vec(Round(x), Round(y), Round(z)); }

// A visible box, solid unless told otherwise.
J Box(const std::string& name, J position, J size, const std::string& material, double yaw = 0, double pitch = 0,
      bool solid = true) {
    J components = J::array({{{"type", "MeshFilter"}, {"mesh", "box"}},
                             {{"type", "MeshRenderer"}, {"materials", J::array({material})}}});
    if (solid) components.push_back({{"type", "BoxCollider"}, {"size", Vec(1, 1, 1)}});
    return {{"name", name},
            {"position", position},
            {"rotation", RVec(pitch, yaw, 0)},
            {"scale", size},
            {"components", components}};
}

J Trigger(const std::string& name, J position, J size, J component) {
    return {{"name", name},
            {"position", position},
            {"components", J::array({{{"type", "BoxCollider"}, {"size", size}, {"isTrigger", true}}, component})}};
}

// The objects every driving scene has: sun, ground, fog, the driving camera and controls, the spawner.
struct DrivingScene {
    J objects = J::array();

    DrivingScene(double groundSize, J spawnPosition, double spawnYaw, bool online) {
        objects.push_back({{"name", "Sun"},
                           {"rotation", Vec(50, -30, 0)},
                           {"components", J::array({{{"type", "Light"}, {"intensity", 1.1}}})}});
        objects.push_back(Box("Ground", Vec(0, -0.5, 0), RVec(groundSize, 1, groundSize), "Grass"));
        objects.push_back({{"name", "Height Fog Global"}, {"components", J::array({{{"type", "HeightFog"}}})}});
        objects.push_back({{"id", "kartCamera"},
                           {"name", "KartCamera"},
                           {"tag", "MainCamera"},
                           {"active", false},
                           {"components", J::array({{{"type", "Camera"}}, {{"type", "FollowCamera"}}})},
                           {"children", J::array({{{"name", "Rig"},
                                                   {"children", J::array({{{"name", "FogCamera"},
                                                                           {"components", J::array({{{"type", "Camera"},
                                                                                                     {"depth", -1}}})}}})}}})}});
        objects.push_back(
            {{"id", "kartCanvas"},
             {"name", "KartCanvas"},
             {"layer", UiLayer},
             {"active", false},
             {"components", J::array({{{"type", "Canvas"}}, {{"type", "MobileControls"}, {"BlackCanvasImage", Ref("blackImage")}}})},
             {"children", J::array({{{"id", "blackImage"},
                                     {"name", "BlackImage"},
                                     {"layer", UiLayer},
                                     {"active", false},
                                     {"components", J::array({{{"type", "UiRect"}, {"anchorMin", J::array({0, 0})}, {"anchorMax", J::array({1, 1})}},
                                                              {{"type", "Image"}, {"color", Vec(0, 0, 0)}},
                                                              {{"type", "Animator"}, {"enabled", false}}})}}})}});
        objects.push_back({{"id", "spawnPoint"}, {"name", "SpawnPoint"}, {"position", spawnPosition}, {"rotation", RVec(0, spawnYaw, 0)}});
        J spawner = {{"type", "SpawnLevel"},
                     {"SpawnPoint", Ref("spawnPoint")},
                     {"KartCameraObj", Ref("kartCamera")},
                     {"KartCanvasObj", Ref("kartCanvas")}};
        if (online) {
            objects.push_back({{"id", "freeRideConnector"}, {"name", "FreeRideConnector"}, {"active", false}});
            spawner["FreeRideConnectorObj"] = Ref("freeRideConnector");
        }
        objects.push_back({{"id", "level"}, {"name", "Level"}, {"components", J::array({spawner, {{"type", "GlobalFunctions"}}})}});
        // The edges of the play area put a car that leaves it back at the start.
        const double h = groundSize / 2;
        J edges = J::array();
        const Point sides[] = {{0, h}, {0, -h}, {h, 0}, {-h, 0}};
        for (int i = 0; i < 4; ++i) {
            const bool alongX = i < 2;
            edges.push_back(Trigger("Edge" + std::to_string(i + 1), RVec(sides[i].x, 2, sides[i].z),
                                    alongX ? RVec(groundSize, 6, 2) : RVec(2, 6, groundSize), {{"type", "Boundary"}}));
        }
        objects.push_back({{"name", "Boundaries"}, {"children", edges}});
    }

    // Adds the scene's stunt levels to the spawner under the given field.
    void SetLevels(const std::string& field, const std::vector<std::string>& ids) {
        J refs = J::array();
        for (const auto& id : ids) refs.push_back(Ref(id));
        for (auto& o : objects)
            if (o.value("id", "") == "level") o["components"][0][field] = refs;
    }

    void Write(const std::string& folder, const std::string& name) const {
        std::ofstream out(folder + "/" + name + ".json");
        Print(out, J{{"objects", objects}}, 0);
        out << '\n';
    }
};

// The opening flight around the car; at its end the level starts.
J IntroCamera(Point spawn, double yaw) {
    const double r = yaw * Pi / 180;
    auto around = [&](double right, double up, double ahead) {
        return RVec(spawn.x + right * std::cos(r) + ahead * std::sin(r), up, spawn.z + 3 - right * std::sin(r) + ahead * std::cos(r));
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
               {"calls", J::array({{{"target", Ref("introCamera")}, {"component", "OnCarCameraFinish"}, {"op", "FinishCarCameraAnim"}, {"args", J::array()}}})}};
    return {{"id", "introCamera"},
            {"name", "IntroCamera"},
            {"tag", "MainCamera"},
            {"components", J::array({{{"type", "Camera"}},
                                     {{"type", "OnCarCameraFinish"}},
                                     {{"type", "Animator"},
                                      {"clips", J::array({{{"name", "Intro"}, {"tracks", J::array({position, rotation})}, {"events", J::array({event})}}})}}})}};
}

double Yaw(Point from, Point to) { return std::atan2(to.x - from.x, to.z - from.z) * 180.0 / Pi; }
double Length(Point a, Point b) { return std::hypot(b.x - a.x, b.z - a.z); }

// A lesson: a road along a polyline, the car at its start, and a route for the scripted driver.
void WriteLesson(const J& lesson, const std::string& folder) {
    std::vector<Point> road;
    for (const auto& p : lesson["road"]) road.push_back({p[0].get<double>(), p[1].get<double>()});
    const double width = lesson["roadWidth"];
    const double speed = lesson["speed"];
    double extent = 0;
    for (const Point& p : road) extent = std::max({extent, std::fabs(p.x), std::fabs(p.z)});
    DrivingScene scene(std::ceil((extent + 60) / 50) * 100, RVec(road[0].x, 0, road[0].z + 3), Yaw(road[0], road[1]), false);

    J pieces = J::array();
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        const Point a = road[i], b = road[i + 1];
        pieces.push_back(Box("Road" + std::to_string(i + 1), RVec((a.x + b.x) / 2, 0.01, (a.z + b.z) / 2),
                             RVec(width, 0.02, Length(a, b) + width), "Road", Round(Yaw(a, b)), 0, false));
    }
    scene.objects.push_back({{"name", "Road"}, {"children", pieces}});

    // Route points every 25 m, slower before a bend.
    J points = J::array();
    int n = 0;
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        const Point a = road[i], b = road[i + 1];
        const int steps = std::max(1, static_cast<int>(Length(a, b) / 25));
        const bool bendAhead = i + 2 < road.size() && std::fabs(Yaw(a, b) - Yaw(b, road[i + 2])) > 30;
        for (int s = 1; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const bool last = s == steps;
            points.push_back({{"name", "Point" + std::to_string(++n)},
                              {"position", RVec(a.x + (b.x - a.x) * t, 0, a.z + (b.z - a.z) * t)},
                              {"components", J::array({{{"type", "RoutePoint"}, {"targetSpeed", last && bendAhead ? 20.0 : speed}}})}});
        }
    }
    scene.objects.push_back({{"name", "Route"}, {"components", J::array({{{"type", "DrivingRoute"}}})}, {"children", points}});
    scene.objects.push_back(IntroCamera(road[0], Yaw(road[0], road[1])));

    scene.Write(folder, "Level" + std::to_string(lesson["number"].get<int>()));
}

// A stunt scene: one level object per level, side by side, each with its "SpawnPoint".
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
        build(level, children);
        scene.objects.push_back({{"id", id},
                                 {"name", id},
                                 {"active", false},
                                 {"position", RVec((level - (count + 1) / 2.0) * spacing, 0, 0)},
                                 {"children", children}});
    }
    scene.SetLevels(field, ids);
    scene.Write(folder, name);
}

void WriteCity(const J& city, const std::string& folder) {
    const int blocks = city["blocks"];
    const double block = city["blockSize"], street = city["streetWidth"];
    const double pitch = block + street, half = blocks * pitch / 2;
    DrivingScene scene(blocks * pitch + 200, Vec(-half - street / 2 + pitch, 0, -half - 40), 0, true);
    J buildings = J::array();
    for (int i = 0; i < blocks; ++i)
        for (int j = 0; j < blocks; ++j) {
            const double height = 12 + ((i * 7 + j * 3) % 5) * 8;
            buildings.push_back(Box("Block" + std::to_string(i * blocks + j + 1),
                                    RVec(-half + street + i * pitch + block / 2, height / 2, -half + street + j * pitch + block / 2),
                                    RVec(block, height, block), "Building"));
        }
    scene.objects.push_back({{"name", "City"}, {"children", buildings}});
    scene.Write(folder, "GameScene");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: roadwise_generate <Levels.json> <Scenes folder>\n");
        return 2;
    }
    J design;
    try {
        design = J::parse(std::ifstream(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roadwise_generate: %s: %s\n", argv[1], e.what());
        return 2;
    }
    const std::string folder = argv[2];
    std::vector<std::string> order{"Start", "LoadScreen", "Menu"};

    for (const auto& lesson : design["lessons"]) {
        WriteLesson(lesson, folder);
        order.push_back("Level" + std::to_string(lesson["number"].get<int>()));
    }
    WriteCity(design["city"], folder);

    const J& ramp = design["megaRamp"];
    WriteStuntScene("MegaRampScene", "MegaRampLvls", "MegaRamp", ramp["levels"], folder, [&](int level, J& children) {
        const double height = ramp["firstRampHeight"].get<double>() + (level - 1) * ramp["heightStep"].get<double>();
        const double gap = ramp["firstGap"].get<double>() + (level - 1) * ramp["gapStep"].get<double>();
        const double rampLength = 24, angle = std::atan(height / rampLength) * 180 / Pi;
        children.push_back(Box("Runway", Vec(0, 0.01, -100), Vec(10, 0.02, 110), "Road", 0, 0, false));
        children.push_back(Box("Ramp", RVec(0, height / 2 - 0.4, -45 + rampLength / 2), RVec(10, 0.8, std::hypot(rampLength, height)),
                               "Ramp", 0, -angle));
        children.push_back(Box("Landing", RVec(0, height / 2, -45 + rampLength + gap + 30), RVec(12, height, 60), "Ramp"));
    });
    const J& brake = design["breakMode"];
    WriteStuntScene("BreakGameScene", "BreakModeLvls", "BreakLevel", brake["levels"], folder, [&](int level, J& children) {
        const double runUp = brake["firstRunUp"].get<double>() + (level - 1) * brake["runUpStep"].get<double>();
        const double stopZone = brake["firstStopZone"].get<double>() + (level - 1) * brake["stopZoneStep"].get<double>();
        const double start = -150;
        children.push_back(Box("Runway", RVec(0, 0.01, start + runUp / 2), RVec(10, 0.02, runUp), "Road", 0, 0, false));
        children.push_back(Box("StopZone", RVec(0, 0.02, start + runUp + stopZone / 2), RVec(10, 0.02, stopZone), "StopZone", 0, 0, false));
        children.push_back(Box("Wall", RVec(0, 1.5, start + runUp + stopZone + 1), Vec(12, 3, 2), "Barrier"));
    });
    const J& park = design["parking"];
    WriteStuntScene("ParkingScene", "ParkingLvls", "ParkingLevel", park["levels"], folder, [&](int level, J& children) {
        const double bay = park["firstBayWidth"].get<double>() + (level - 1) * park["bayWidthStep"].get<double>();
        const double distance = park["firstDistance"].get<double>() + (level - 1) * park["distanceStep"].get<double>();
        const double z = -150 + distance;
        auto barrier = [&](const std::string& name, J position, J size) {
            J b = Box(name, position, size, "Barrier");
            b["components"].push_back({{"type", "ParkingBoundary"}});
            return b;
        };
        children.push_back(Box("Lane", RVec(0, 0.01, -150 + distance / 2), RVec(8, 0.02, distance + 10), "Road", 0, 0, false));
        children.push_back(barrier("BayLeft", RVec(-bay / 2 - 0.25, 0.5, z + 3), Vec(0.5, 1, 6)));
        children.push_back(barrier("BayRight", RVec(bay / 2 + 0.25, 0.5, z + 3), Vec(0.5, 1, 6)));
        children.push_back(barrier("BayEnd", RVec(0, 0.5, z + 6.25), RVec(bay + 1, 1, 0.5)));
    });
    order.insert(order.end(), {"GameScene", "MegaRampScene", "BreakGameScene", "ParkingScene"});

    std::ofstream buildOrder(folder + "/BuildOrder.json");
    Print(buildOrder, J{{"scenes", order}}, 0);
    buildOrder << '\n';
    return 0;
}

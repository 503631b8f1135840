#include "Content/Generator/Scenery.h"

#include "Platform/Math.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace scenegen {
namespace {

// A small repeatable random source, so that a level's scenery stays the same from run to run.
class Dice {
public:
    explicit Dice(unsigned seed) : state_(seed * 2654435761u + 1) {}
    // A number from 0 up to 1.
    double Roll() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 16777216.0;
    }
    double Between(double low, double high) { return low + (high - low) * Roll(); }

private:
    std::uint32_t state_;
};

bool NearAClearing(const std::vector<double>& clearings, double at) {
    for (double c : clearings)
        if (at > c - 12 && at < c + 12) return true;
    return false;
}

} // namespace

J Sun() {
    return {{"name", "Sun"},
            {"rotation", Vec(50, -30, 0)},
            {"components", J::array({{{"type", "Light"}, {"intensity", 1.1}}})}};
}

J PlacedSound(const std::string& clip, bool loop, double near, bool playing) {
    return {{"type", "AudioSource"},  {"clip", clip},      {"loop", loop},
            {"playOnAwake", playing}, {"spatialBlend", 1}, {"minDistance", near}};
}

J Box(const std::string& name, J position, J size, const std::string& material, double yaw, double pitch,
      bool solid) {
    J components = J::array({{{"type", "MeshFilter"}, {"mesh", "box"}},
                             {{"type", "MeshRenderer"}, {"materials", J::array({material})}}});
    if (solid) components.push_back({{"type", "BoxCollider"}, {"size", Vec(1, 1, 1)}});
    return {{"name", name},
            {"position", position},
            {"rotation", RVec(pitch, yaw, 0)},
            {"scale", size},
            {"components", components}};
}

J ModelAt(const std::string& name, const std::string& model, Point at, double yaw, double scale) {
    J o = {
        {"name", name}, {"model", model}, {"position", RVec(at.x, 0, at.z)}, {"rotation", RVec(0, yaw, 0)}};
    if (scale != 1) o["scale"] = RVec(scale, scale, scale);
    return o;
}

J RimAt(const std::string& name, const std::string& rim, J position, bool left) {
    return {{"name", name},
            {"model", rim},
            {"position", std::move(position)},
            {"rotation", Vec(0, left ? 180 : 0, 0)}};
}

std::vector<std::pair<std::string, J>> WheelPlaces(const std::filesystem::path& models,
                                                   const std::string& model) {
    const std::filesystem::path file = models / (model + ".glb");
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A .glb: a 12-byte header, then its JSON chunk's length, type and text.
    std::uint32_t length = 0;
    if (bytes.size() >= 20) std::memcpy(&length, bytes.data() + 12, 4);
    if (bytes.size() < 20 || bytes.compare(0, 4, "glTF") != 0 || length > bytes.size() - 20)
        throw std::runtime_error(file.string() + ": not a glTF binary model");
    std::vector<std::pair<std::string, J>> places;
    for (const auto& node : J::parse(bytes.substr(20, length)).value("nodes", J::array())) {
        const std::string name = node.value("name", "");
        if (!name.starts_with("Wheel_") || !node.contains("translation")) continue;
        // The file's +x is the car's left (glTF's frame); the scene's is its right.
        const J& at = node["translation"];
        places.emplace_back(name, J::array({rw::Mathf::Mirrored(at[0].get<double>()), at[1], at[2]}));
    }
    return places;
}

J SignAt(const std::string& sign, const RoadPlace& place, double roadWidth) {
    return ModelAt("Sign", "signs/" + sign, Beside(place, roadWidth / 2 + 1.2), place.yaw + 180);
}

J Roadside(const std::vector<Point>& road, double roadWidth, const std::vector<double>& clearings,
           unsigned seed, const std::vector<ClearStrip>& strips) {
    Dice dice(seed);
    J props = J::array();
    const double length = RoadLength(road), edge = roadWidth / 2;
    auto clear = [&](Point p, double margin) {
        return DistanceFromRoad(road, p) > edge + margin &&
               std::all_of(strips.begin(), strips.end(), [&](const ClearStrip& strip) {
                   return DistanceFromRoad(strip.line, p) > strip.halfWidth + margin;
               });
    };
    for (double at = 6; at < length + 30; at += 7) {
        const RoadPlace place = PlaceAlong(road, std::min(at, length));
        for (const double side : {1.0, -1.0}) {
            const double pick = dice.Roll(), across = dice.Between(3.5, 22), yaw = dice.Between(0, 360),
                         scale = dice.Between(0.8, 1.3);
            if (pick < 0.12) continue;
            const bool bush = pick > 0.85;
            const Point p = Beside(place, side * (bush ? edge + 2.5 + across / 6 : edge + across));
            if (!clear(p, bush ? 2 : 3.5) || (NearAClearing(clearings, at) && across < 8)) continue;
            const std::string model = bush          ? "props/bush"
                                      : pick < 0.55 ? "props/tree_broadleaf"
                                                    : "props/tree_conifer";
            props.push_back(ModelAt(bush ? "Bush" : "Tree", model, p, yaw, scale));
        }
    }
    // A house every so often, set back and facing the road.
    const char* const houses[] = {"buildings/house_a", "buildings/house_b", "buildings/house_c"};
    int house = 0;
    for (double at = 40; at < length; at += dice.Between(55, 95)) {
        const RoadPlace place = PlaceAlong(road, at);
        const double side = house % 2 == 0 ? 1 : -1;
        const Point p = Beside(place, side * (edge + dice.Between(26, 34)));
        if (!clear(p, 20)) continue;
        props.push_back(ModelAt("House", houses[house++ % 3], p, place.yaw + (side > 0 ? -90 : 90)));
    }
    // Street lamps along the right-hand edge.
    for (double at = 15; at < length; at += 45) {
        const RoadPlace place = PlaceAlong(road, at);
        const Point p = Beside(place, edge + 0.9);
        if (clear(p, 0.5)) props.push_back(ModelAt("StreetLamp", "props/street_lamp", p, place.yaw - 90));
    }
    return {{"name", "Scenery"}, {"children", props}};
}

} // namespace scenegen

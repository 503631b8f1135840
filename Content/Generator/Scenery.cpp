#include "Content/Generator/Scenery.h"

#include "Platform/Math.h"

#include <algorithm>
#include <cmath>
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
        // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. The low 8 bits, the
        // least random ones of such a generator, are dropped; the 24 left are divided by 2^24, so
        // the result stays below 1.
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 16777216.0;
    }
    double Between(double low, double high) { return low + (high - low) * Roll(); }

private:
    std::uint32_t state_;
};

// Distances are along the road and the ends are excluded: a clearing at 100 covers places between
// 88 and 112.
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
    // The size goes into the object's scale, so the collider stays a unit cube like the mesh it
    // belongs to.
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
           unsigned seed, const std::vector<ClearStrip>& strips, const Place& place) {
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
        const RoadPlace placeAlong = PlaceAlong(road, std::min(at, length));
        for (const double side : {1.0, -1.0}) {
            const double pick = dice.Roll(), across = dice.Between(3.5, 22), yaw = dice.Between(0, 360),
                         scale = dice.Between(0.8, 1.3);
            if (pick < place.bare) continue;
            const bool bush = pick >= place.conifer;
            const Point p = Beside(placeAlong, side * (bush ? edge + 2.5 + across / 6 : edge + across));
            if (!clear(p, bush ? 2 : 3.5) || (NearAClearing(clearings, at) && across < 8)) continue;
            const std::string model = bush                     ? "props/bush"
                                      : pick < place.broadleaf ? "props/tree_broadleaf"
                                                               : "props/tree_conifer";
            props.push_back(ModelAt(bush ? "Bush" : "Tree", model, p, yaw, scale));
        }
    }
    // A house every so often, set back and facing the road.
    const char* const houses[] = {"buildings/house_a", "buildings/house_b", "buildings/house_c"};
    int house = 0;
    for (double at = 40; place.houseGap > 0 && at < length;
         at += dice.Between(place.houseGap, place.houseGap + 40)) {
        const RoadPlace placeAlong = PlaceAlong(road, at);
        const double side = house % 2 == 0 ? 1 : -1;
        const Point p = Beside(placeAlong, side * (edge + dice.Between(26, 34)));
        if (!clear(p, 20)) continue;
        props.push_back(ModelAt("House", houses[house++ % 3], p, placeAlong.yaw + (side > 0 ? -90 : 90)));
    }
    // Fences of fields along some stretches, on the left-hand side.
    for (double at = 30; place.fences && at + 30 < length; at += dice.Between(80, 140)) {
        for (double along = 0; along < 30; along += 3) {
            const RoadPlace placeAlong = PlaceAlong(road, at + along);
            const Point p = Beside(placeAlong, -(edge + 5));
            if (clear(p, 3) && !NearAClearing(clearings, at + along))
                props.push_back(ModelAt("Fence", "props/fence", p, placeAlong.yaw + 90));
        }
    }
    // Street lamps along the right-hand edge; lit, a lamp shines down on the road and its bulb glows.
    for (double at = 15; place.lampGap > 0 && at < length; at += place.lampGap) {
        const RoadPlace placeAlong = PlaceAlong(road, at);
        const Point p = Beside(placeAlong, edge + 0.9);
        if (!clear(p, 0.5)) continue;
        J lamp = ModelAt("StreetLamp", "props/street_lamp", p, placeAlong.yaw - 90);
        if (place.lampsLit)
            lamp["children"] =
                J::array({Box("Glow", Vec(1.5, 5.995, 0), Vec(0.5, 0.03, 0.22), "LampGlow", 0, 0, false),
                          {{"name", "Light"},
                           {"position", Vec(1.5, 5.9, 0)},
                           {"rotation", Vec(90, 0, 0)},
                           {"components", J::array({{{"type", "Light"},
                                                     {"lightType", "Spot"},
                                                     {"color", Color(1, 0.82, 0.55, 1)},
                                                     {"intensity", 2.5},
                                                     {"range", 16},
                                                     {"spotAngle", 120}}})}}});
        props.push_back(std::move(lamp));
    }
    return {{"name", "Scenery"}, {"children", props}};
}

J Relief(const std::vector<Point>& road, double roadWidth, unsigned seed,
         const std::vector<ClearStrip>& strips, const Place& place) {
    Dice dice(seed ^ 0x5eedu);
    J hills = J::array();
    const double length = RoadLength(road), edge = roadWidth / 2;
    const double gap = place.hillsPer100m > 0 ? 100 / place.hillsPer100m : 0;
    for (double at = dice.Between(0, gap); gap > 0 && at < length + 60;
         at += dice.Between(gap * 0.6, gap * 1.4)) {
        const RoadPlace placeAlong = PlaceAlong(road, std::min(at, length));
        const double side = dice.Roll() < 0.5 ? 1 : -1;
        // A bank close by or a rise further off, longer along the road than across it.
        const bool bank = dice.Roll() < 0.4;
        const double across = bank ? dice.Between(14, 24) : dice.Between(40, 90);
        const double along = across * dice.Between(1.3, 2.2);
        const double height = place.hillHeight * (bank ? dice.Between(0.15, 0.3) : dice.Between(0.5, 1.0));
        // By the sea, the land on the left gives way to bays of water.
        const bool bay = place.sea && side < 0;
        const Point p = Beside(placeAlong, side * (edge + across / 2 + (bank ? 3 : dice.Between(8, 30))));
        // Every point round the hill's foot (round a bay's corners) stays off the road (its bends too)
        // and off the strips.
        const double r = placeAlong.yaw * Pi / 180, round = bay ? std::sqrt(2.0) : 1.0;
        bool clear = true;
        for (int i = 0; i < 24 && clear; ++i) {
            const double a = 2 * Pi * i / 24, x = round * across / 2 * std::cos(a),
                         z = round * along / 2 * std::sin(a);
            const Point foot{p.x + x * std::cos(r) + z * std::sin(r),
                             p.z - x * std::sin(r) + z * std::cos(r)};
            clear = DistanceFromRoad(road, foot) > edge + 2 &&
                    std::all_of(strips.begin(), strips.end(), [&](const ClearStrip& strip) {
                        return DistanceFromRoad(strip.line, foot) > strip.halfWidth + 2;
                    });
        }
        if (!clear) continue;
        if (bay) {
            hills.push_back(
                Box("Bay", RVec(p.x, -0.48, p.z), RVec(across, 1, along), "Water", placeAlong.yaw, 0, false));
            continue;
        }
        hills.push_back({{"name", "Hill"},
                         {"position", RVec(p.x, -0.05, p.z)},
                         {"rotation", RVec(0, placeAlong.yaw, 0)},
                         {"scale", RVec(across / 2, height, along / 2)},
                         {"components",
                          J::array({{{"type", "MeshFilter"}, {"model", "props/hill"}, {"mesh", "Hill"}},
                                    {{"type", "MeshRenderer"}, {"materials", J::array({place.ground})}}})}});
    }
    return {{"name", "Relief"}, {"children", hills}};
}

} // namespace scenegen

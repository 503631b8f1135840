#include "Content/Generator/City.h"

#include "Content/Generator/DrivingScene.h"
#include "Content/Generator/Route.h"
#include "Content/Generator/Scenery.h"
#include "Content/Generator/TrafficPath.h"
#include "Content/Generator/Zones.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace scenegen {
namespace {

// The road models' measures at scale 1 (Content/Models/road): lanes 3.5 m wide, the crossroads'
// arms reaching 20 m from its middle, with its stop lines 7.9 m from the middle; a straight piece is
// 10 m long.
constexpr double ModelLane = 3.5, ModelReach = 20, ModelStopLine = 7.9, ModelStraight = 10;
// Kerbs stand this high; the pavements, the park and the verge round the city are solid to it.
constexpr double KerbHeight = 0.15;
// The road models lie this far above the ground, so that the grass never shows through.
constexpr double RoadHeight = 0.02;
// How far from its corner a traffic car's turn begins.
constexpr double TurnRadius = 5;

// The streets: a square grid of `blocks` × `blocks` city blocks, junction to junction `pitch`
// metres, the road models scaled by `scale`. Junction (i, j) stands at (At(i), At(j)).
struct Grid {
    int blocks;
    double pitch, scale;

    double At(double i) const { return (i - blocks / 2.0) * pitch; }
    Point Junction(double i, double j) const { return {At(i), At(j)}; }
    // Half the width of a street, from its centre line to the kerb.
    double Half() const { return ModelLane * scale; }
    // From the centre line to the middle of a lane.
    double Lane() const { return Half() / 2; }
    double Reach() const { return ModelReach * scale; }
    bool HasBlock(int i, int j) const { return i >= 0 && j >= 0 && i < blocks && j < blocks; }
    // A block's pavement, kerb to kerb.
    double BlockSide() const { return pitch - 2 * Half(); }
    Point BlockMiddle(int i, int j) const { return {At(i + 0.5), At(j + 0.5)}; }
};

J ModelOnRoad(const std::string& name, const std::string& model, Point at, double yaw, J scale) {
    J o = ModelAt(name, model, at, yaw);
    o["position"][1] = RoadHeight;
    o["scale"] = std::move(scale);
    return o;
}

// A model standing on a pavement, the park or the verge.
J OnPavement(J model) {
    model["position"][1] = KerbHeight;
    return model;
}

// The crossroads and, between them, straight pieces (stretched a little where they do not fill the
// gap exactly).
J Streets(const Grid& g) {
    const double s = g.scale;
    J pieces = J::array();
    for (int i = 0; i <= g.blocks; ++i)
        for (int j = 0; j <= g.blocks; ++j)
            pieces.push_back(ModelOnRoad("Junction", "road/junction", g.Junction(i, j), 0, RVec(s, s, s)));
    const double gap = g.pitch - 2 * g.Reach();
    const int count = std::max(1, static_cast<int>(std::round(gap / (ModelStraight * s))));
    const double length = gap / count;
    for (int a = 0; a <= g.blocks; ++a)
        for (int b = 0; b < g.blocks; ++b)
            for (int k = 0; k < count; ++k) {
                const double along = g.At(b) + g.Reach() + length * (k + 0.5);
                const J scale = RVec(s, s, length / ModelStraight);
                pieces.push_back(ModelOnRoad("Street", "road/straight", {g.At(a), along}, 0, scale));
                pieces.push_back(ModelOnRoad("Street", "road/straight", {along, g.At(a)}, 90, scale));
            }
    return {{"name", "Streets"}, {"children", pieces}};
}

// A flat slab from the ground up to `top`, solid where a car can drive onto it.
J Slab(const std::string& name, Point at, double sizeX, double sizeZ, double top, const std::string& material,
       bool solid) {
    return Box(name, RVec(at.x, top / 2, at.z), RVec(sizeX, top, sizeZ), material, 0, 0, solid);
}

// The kerb stones round a square pavement `side` across.
void AddKerbs(J& into, Point middle, double side) {
    const double h = side / 2 - 0.12;
    for (const Point p : {Point{0, h}, Point{0, -h}, Point{h, 0}, Point{-h, 0}}) {
        const bool alongX = p.x == 0;
        into.push_back(Slab("Kerb", {middle.x + p.x, middle.z + p.z}, alongX ? side : 0.24,
                            alongX ? 0.24 : side, KerbHeight + 0.03, "Kerb", false));
    }
}

// One side of a square pavement: where it starts, which way it runs, and which way the street
// beside it lies.
struct Side {
    Point from;
    double yaw;    // along the side, the street on the left
    Point outward; // towards the street
};

std::vector<Side> SidesOf(Point middle, double side) {
    const double h = side / 2;
    return {{{middle.x - h, middle.z - h}, 0, {-1, 0}},
            {{middle.x - h, middle.z + h}, 90, {0, 1}},
            {{middle.x + h, middle.z + h}, 180, {1, 0}},
            {{middle.x + h, middle.z - h}, -90, {0, -1}}};
}

// A point on a pavement side, `along` metres from its start and `in` metres in from its kerb.
Point OnSide(const Side& side, double along, double in) {
    const Point p = Along(side.from, side.yaw, along);
    return {p.x - side.outward.x * in, p.z - side.outward.z * in};
}

// Street lamps reaching over the street and trees between them, along each side of a pavement,
// clear of the corners where the lights and crossings are.
void AddStreetFurniture(J& into, Point middle, double side, int seed) {
    int n = seed;
    for (const Side& s : SidesOf(middle, side))
        for (double along = 16; along < side - 14; along += 15, ++n) {
            if (n % 2 == 0) {
                // Its arm (along the model's +x) reaches over the street.
                into.push_back(OnPavement(ModelAt("StreetLamp", "props/street_lamp", OnSide(s, along, 0.7),
                                                  Yaw({0, 0}, s.outward) - 90)));
            } else {
                into.push_back(OnPavement(ModelAt("Tree", "props/tree_broadleaf", OnSide(s, along, 2.0),
                                                  37.0 * n, 0.8 + 0.1 * (n % 3))));
            }
        }
}

struct BuildingKind {
    const char* model;
    double width, depth, height; // of its walls (a house's up to its ridge), at scale 1
};
constexpr BuildingKind BuildingKinds[] = {{"buildings/block_a", 16.2, 12.2, 14.5},
                                          {"buildings/block_b", 14.2, 14.2, 30.5},
                                          {"buildings/block_c", 20.2, 12.2, 12.5}};

// A building's model made solid to its walls.
J Solid(J building, const BuildingKind& kind) {
    building["components"] = J::array({{{"type", "BoxCollider"},
                                        {"center", RVec(0, kind.height / 2, 0)},
                                        {"size", RVec(kind.width, kind.height, kind.depth)}}});
    return building;
}

// Eight buildings round the block, each on a lot of its own and facing the street, solid to its
// walls; the middle of the block is a yard.
void AddBuildings(J& into, Point middle, double side, int seed) {
    const double setBack = 4, lot = (side - 2 * setBack) / 3;
    for (int q = 0; q < 9; ++q) {
        const int col = q % 3 - 1, row = q / 3 - 1;
        if (col == 0 && row == 0) continue;
        const BuildingKind& kind = BuildingKinds[(seed + q * 2 + row + 1) % 3];
        // Corner lots face one of their two streets, in turn.
        const Point facing = row != 0 && (col == 0 || (seed + q) % 2 == 0)
                                 ? Point{0, static_cast<double>(row)}
                                 : Point{static_cast<double>(col), 0};
        const double scale =
            std::min(1.7, (lot - 3) / std::max(kind.width, kind.depth)) * (0.85 + 0.08 * ((seed + q) % 3));
        into.push_back(
            Solid(OnPavement(ModelAt("Building", kind.model, {middle.x + col * lot, middle.z + row * lot},
                                     Yaw({0, 0}, facing), Round(scale))),
                  kind));
    }
}

// A block given over to a park: lawns crossed by paths, a pond, trees and bushes.
void AddPark(J& into, Point middle, double side) {
    const double inner = side - 6;
    into.push_back(Slab("Lawn", middle, inner, inner, KerbHeight + 0.01, "Grass", false));
    for (const bool alongX : {true, false})
        into.push_back(Slab("Path", middle, alongX ? inner : 3, alongX ? 3 : inner, KerbHeight + 0.02,
                            "Pavement", false));
    const Point pond{middle.x + inner / 4, middle.z + inner / 4};
    into.push_back(Slab("Pond", pond, 18, 12, KerbHeight + 0.03, "Water", false));
    const char* const plants[] = {"props/tree_broadleaf", "props/tree_conifer", "props/bush"};
    // Planted on a loose grid over the lawns, clear of the paths and the pond.
    constexpr int rows = 7;
    const double spacing = (inner - 8) / (rows - 1);
    for (int k = 0; k < rows * rows; ++k) {
        const double jitterX = std::sin(k * 12.9898) * 3, jitterZ = std::cos(k * 78.233) * 3;
        const Point p{middle.x - (inner - 8) / 2 + (k % rows) * spacing + jitterX,
                      middle.z - (inner - 8) / 2 + (k / rows) * spacing + jitterZ};
        if (std::fabs(p.x - middle.x) < 4.5 || std::fabs(p.z - middle.z) < 4.5 || k % 4 == 3) continue;
        if (std::fabs(p.x - pond.x) < 12 && std::fabs(p.z - pond.z) < 9) continue;
        const int kind = k % 5 == 4 ? 2 : (k / 3) % 2;
        into.push_back(
            OnPavement(ModelAt(kind == 2 ? "Bush" : "Tree", plants[kind], p, 47.0 * k, 0.9 + 0.1 * (k % 4))));
    }
}

// The boulevard round the city: a pavement and a grass verge lined with trees beyond the outer
// streets, over the arms of the outer crossroads that lead nowhere.
void AddBoulevard(J& into, const Grid& g) {
    const double edge = g.At(g.blocks) + g.Half(), walk = 4.5, verge = g.Reach() - g.Half() - walk + 1;
    for (int k = 0; k < 4; ++k) {
        const double sign = k % 2 ? -1 : 1;
        const bool alongX = k < 2;
        // Each strip reaches across the corners as far as it is from the middle, so that strips of
        // the same kind meet there and no two kinds lie in one another.
        auto strip = [&](const std::string& name, double from, double width, const std::string& material) {
            const double across = sign * (from + width / 2), length = 2 * (from + width);
            into.push_back(Slab(name, alongX ? Point{0, across} : Point{across, 0}, alongX ? length : width,
                                alongX ? width : length, KerbHeight, material, true));
        };
        strip("Pavement", edge, walk, "Sidewalk");
        strip("Verge", edge + walk, verge, "Grass");
        const double kerb = sign * (edge + 0.12);
        into.push_back(Slab("Kerb", alongX ? Point{0, kerb} : Point{kerb, 0}, alongX ? 2 * edge : 0.24,
                            alongX ? 0.24 : 2 * edge, KerbHeight + 0.03, "Kerb", false));
        for (double at = -edge + 8; at < edge; at += 12) {
            const double across = sign * (edge + walk + verge / 2 + 2 * std::sin(at));
            const Point p = alongX ? Point{at, across} : Point{across, at};
            into.push_back(OnPavement(ModelAt("Tree", at > 0 ? "props/tree_conifer" : "props/tree_broadleaf",
                                              p, at * 7, 1.0 + 0.15 * std::cos(at))));
        }
    }
}

// Beyond the boulevard, out to the edge of the play area: houses facing the city, with trees and
// bushes scattered between them.
void AddOutskirts(J& into, const Grid& g, double edgeOfPlay) {
    const double from = g.At(g.blocks) + g.Reach() + 6, depth = edgeOfPlay - 8 - from;
    constexpr BuildingKind houses[] = {{"buildings/house_a", 9, 7, 5.2},
                                       {"buildings/house_b", 8, 8, 8.2},
                                       {"buildings/house_c", 12, 8, 3.2}};
    const char* const plants[] = {"props/tree_broadleaf", "props/tree_conifer", "props/bush"};
    int n = 0;
    for (int side = 0; side < 4; ++side) {
        // The south side, turned a quarter round for each next one; the east and west sides leave
        // the corners to the other two.
        const double a = side * Pi / 2, reach = side % 2 ? from : from + depth - 10;
        auto turned = [&](Point p) {
            return Point{p.x * std::cos(a) + p.z * std::sin(a), -p.x * std::sin(a) + p.z * std::cos(a)};
        };
        for (double along = -reach; along < reach; along += 9, ++n) {
            const double out = depth * (0.5 + 0.45 * std::sin(n * 2.39996));
            const Point p = turned({along, -(from + out)});
            if (n % 7 == 0 && out > 12 && out < depth - 10) {
                into.push_back(Solid(ModelAt("House", houses[n % 3].model, p, Yaw({0, 0}, turned({0, 1}))),
                                     houses[n % 3]));
            } else if (n % 7 != 3) {
                const int kind = n % 5 == 4 ? 2 : n % 2;
                into.push_back(
                    ModelAt(kind == 2 ? "Bush" : "Tree", plants[kind], p, 53.0 * n, 0.9 + 0.1 * (n % 4)));
            }
        }
    }
}

// The lights of junction (i, j): one on the right-hand corner of every street that comes in, each
// with its blocker in the lane in front of its stop line; they take turns, round the junction.
J JunctionLights(const Grid& g, int i, int j, const J& timing) {
    const Point middle = g.Junction(i, j);
    const std::string n = std::to_string(i) + "_" + std::to_string(j);
    J posts = J::array(), lights = J::array();
    // The traffic that comes in heading north, east, south, west: from the streets south, west,
    // north and east of the junction.
    const struct {
        double yaw;
        bool street;
    } ways[] = {{0, j > 0}, {90, i > 0}, {180, j < g.blocks}, {-90, i < g.blocks}};
    const double stopLine = ModelStopLine * g.scale, post = g.Half() + 0.8;
    for (const auto& way : ways) {
        if (!way.street) continue;
        const std::string k = n + "_" + std::to_string(lights.size());
        const RoadPlace at{Along({0, 0}, way.yaw, -stopLine), way.yaw}; // in the junction's frame
        // A traffic car stops with its nose at the stop line when its detector (2 to 5 m ahead of its
        // middle, 2.1 m to its nose) meets the blocker. The blocker's mount stands high enough that
        // the blocker is just below the road while red and deep under it while green.
        J children = SignalHead("red" + k, "green" + k);
        children.push_back(
            {{"name", "BlockerMount"},
             {"position", RVec(-(post - g.Lane()), 2.25 - KerbHeight, 3.4)},
             {"children", J::array({AiCarBlocker("blocker" + k, Vec(0, -2.45, 0), RVec(2.4, 0.3, 1))})}});
        posts.push_back(ObjectBeside("", "TrafficLight", at, post, KerbHeight, J::array(), children));
        lights.push_back({{"AiCarBlocker", Ref("blocker" + k)},
                          {"RedLight", Ref("red" + k)},
                          {"GreenLight", Ref("green" + k)}});
    }
    const double firstSwitch = timing["firstSwitch"].get<double>() + (i * 3 + j * 2) % 4;
    return {{"name", "Junction" + n},
            {"position", RVec(middle.x, 0, middle.z)},
            {"components", J::array({{{"type", "TrafficLightManager"},
                                      {"waitingTime", timing["waitingTime"]},
                                      {"delayedStartTime", firstSwitch},
                                      {"TrafficLightz", lights}}})},
            {"children", posts}};
}

// People walking round the blocks on the pavements, four a block (two each way round), between the
// street lamps and the buildings; and some who cross the streets.
J Pedestrians(const Grid& g) {
    J walkers = J::array();
    const double in = g.BlockSide() / 2 - 3.2;
    for (int i = 0; i < g.blocks; ++i)
        for (int j = 0; j < g.blocks; ++j) {
            const Point m = g.BlockMiddle(i, j);
            std::vector<Point> corners = {
                {m.x - in, m.z - in}, {m.x - in, m.z + in}, {m.x + in, m.z + in}, {m.x + in, m.z - in}};
            for (int way = 0; way < 4; ++way) {
                if (way == 2) std::reverse(corners.begin(), corners.end());
                const std::string n = std::to_string(walkers.size() / 2);
                std::vector<RoadPlace> loop = RoundedLoop(corners, 2);
                J refs = J::array();
                J path = TrafficPath("walk" + n, loop, refs);
                for (J& point : path["children"]) point["position"][1] = KerbHeight;
                // Each starts somewhere else round its block.
                const std::size_t start = static_cast<std::size_t>(i * 7 + j * 3 + way * 11) % loop.size();
                std::rotate(refs.begin(), refs.begin() + static_cast<std::ptrdiff_t>(start), refs.end());
                J walker = ObjectBeside("", "Walker", loop[start], 0, KerbHeight,
                                        J::array({{{"type", "WaypointFollower"},
                                                   {"waypoints", refs},
                                                   {"movementSpeed", 1.2 + 0.1 * ((i + j + way) % 4)},
                                                   {"loops", true}}}),
                                        J::array({ModelAt("Figure", "props/pedestrian", {0, 0}, 0)}));
                walkers.push_back(path);
                walkers.push_back(walker);
            }
        }
    // Two people round each pair of blocks, one each way, crossing the street between them at the
    // zebra crossings of its two junctions; away from the route's streets.
    constexpr struct {
        int i, j;
        bool alongX; // the second block east of the first, else north of it
    } pairs[] = {{0, 3, true}, {2, 3, true}, {0, 1, false}};
    for (const auto& pair : pairs) {
        const Point a = g.BlockMiddle(pair.i, pair.j),
                    b = g.BlockMiddle(pair.i + pair.alongX, pair.j + !pair.alongX);
        const double street = pair.alongX ? g.At(pair.i + 1) : g.At(pair.j + 1);
        auto across = [&](Point p) { return pair.alongX ? p.x : p.z; };
        for (const bool clockwise : {true, false}) {
            std::vector<Point> round = {
                {a.x - in, a.z - in}, {a.x - in, b.z + in}, {b.x + in, b.z + in}, {b.x + in, a.z - in}};
            if (!clockwise) std::reverse(round.begin(), round.end());
            // Where a side crosses the street, the walker steps off the kerb just before it.
            std::vector<Point> corners;
            std::vector<std::size_t> kerbCorners;
            for (std::size_t k = 0; k < round.size(); ++k) {
                const Point p = round[k], q = round[(k + 1) % round.size()];
                corners.push_back(p);
                if ((across(p) - street) * (across(q) - street) >= 0) continue;
                const double way = across(q) > across(p) ? 1 : -1, kerb = street - way * (g.Half() + 0.3);
                kerbCorners.push_back(corners.size());
                corners.push_back(pair.alongX ? Point{kerb, p.z} : Point{p.x, kerb});
            }
            const std::string n = std::to_string(walkers.size() / 2);
            const std::vector<RoadPlace> loop = RoundedLoop(corners, 2);
            J refs = J::array(), kerbs = J::array();
            J path = TrafficPath("walk" + n, loop, refs);
            for (std::size_t k = 0; k < loop.size(); ++k) {
                const bool onStreet = std::fabs(across(loop[k].at) - street) < g.Half();
                path["children"][k]["position"][1] = onStreet ? RoadHeight : KerbHeight;
            }
            for (const std::size_t k : kerbCorners)
                kerbs.push_back(refs[k * PlacesPerCorner + PlacesPerCorner / 2]);
            J walker = ObjectBeside(
                "", "Walker", loop[0], 0, KerbHeight,
                J::array({{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                          {{"type", "BoxCollider"}, {"center", Vec(0, 0.9, 0)}, {"size", Vec(0.6, 1.8, 0.6)}},
                          {{"type", "WaypointFollower"},
                           {"waypoints", refs},
                           {"movementSpeed", clockwise ? 1.3 : 1.4},
                           {"loops", true}},
                          {{"type", "CrossingWalker"}, {"kerbs", kerbs}}}),
                J::array({ModelAt("Figure", "props/pedestrian", {0, 0}, 0)}));
            walker["tag"] = "Pedestrian";
            walkers.push_back(path);
            walkers.push_back(walker);
        }
    }
    return {{"name", "Pedestrians"}, {"children", walkers}};
}

// The right-hand lane round a loop of junctions driven clockwise: each corner moved off the streets'
// centre lines by `lane`, to the right of the street in and of the street out. Where the loop turns
// right the car keeps inside the corner; where it turns left it crosses the junction to the far side.
std::vector<Point> LaneRound(const std::vector<Point>& corners, double lane) {
    std::vector<Point> inset;
    const std::size_t n = corners.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Point before = corners[(k + n - 1) % n], corner = corners[k], after = corners[(k + 1) % n];
        // The right of a heading (x, z) is (z, -x); the streets run along x or along z.
        auto right = [](Point from, Point to) {
            const double length = Length(from, to);
            return Point{(to.z - from.z) / length, -(to.x - from.x) / length};
        };
        const Point in = right(before, corner), out = right(corner, after);
        inset.push_back({corner.x + (in.x + out.x) * lane, corner.z + (in.z + out.z) * lane});
    }
    return inset;
}

// The junctions a traffic car drives round: its own list ("round", junctions of the grid in turn,
// clockwise, each leg along one street), or the four corners of its block.
std::vector<Point> LoopOf(const Grid& g, const J& car, const std::string& n) {
    std::vector<Point> corners;
    if (!car.contains("round")) {
        const int i = car["block"][0], j = car["block"][1];
        if (!g.HasBlock(i, j))
            throw std::runtime_error("city: traffic car " + n + " drives round block " + car["block"].dump() +
                                     ", which is not in the city");
        return {g.Junction(i, j), g.Junction(i, j + 1), g.Junction(i + 1, j + 1), g.Junction(i + 1, j)};
    }
    const J& round = car["round"];
    for (std::size_t k = 0; k < round.size(); ++k) {
        const int i = round[k][0], j = round[k][1];
        const J& next = round[(k + 1) % round.size()];
        const bool oneStreet = (next[0].get<int>() == i) != (next[1].get<int>() == j);
        if (std::min(i, j) < 0 || std::max(i, j) > g.blocks || !oneStreet)
            throw std::runtime_error("city: traffic car " + n + "'s way round " + round.dump() +
                                     " leaves the streets at " + round[k].dump());
        corners.push_back(g.Junction(i, j));
    }
    double turning = 0; // twice the area it encloses, negative when driven clockwise
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Point a = corners[k], b = corners[(k + 1) % corners.size()];
        turning += a.x * b.z - b.x * a.z;
    }
    if (corners.size() < 4 || turning >= 0)
        throw std::runtime_error("city: traffic car " + n + "'s way round " + round.dump() +
                                 " is no loop driven clockwise");
    return corners;
}

// Traffic cars in the right-hand lane of the streets round their loops: most round one block,
// turning right at every corner; some round a corner of the city, turning left where the loop
// bends in. A car starts `at` (a share of its loop) round from the loop's first corner.
J Traffic(const Grid& g, const J& cars, const std::filesystem::path& models) {
    J traffic = J::array();
    for (const auto& car : cars) {
        const std::string n = std::to_string(traffic.size() / 2);
        std::vector<RoadPlace> loop = RoundedLoop(LaneRound(LoopOf(g, car, n), g.Lane()), TurnRadius);
        // Where the car starts: on the way from one waypoint to the next, which it heads for first.
        double left = car["at"].get<double>() * [&] {
            double total = 0;
            for (std::size_t k = 0; k < loop.size(); ++k)
                total += Length(loop[k].at, loop[(k + 1) % loop.size()].at);
            return total;
        }();
        std::size_t next = 0;
        RoadPlace where = loop[0];
        for (std::size_t k = 0; k < loop.size(); ++k) {
            const Point a = loop[k].at, b = loop[(k + 1) % loop.size()].at;
            const double length = Length(a, b);
            if (left <= length) {
                where = {{a.x + (b.x - a.x) * left / length, a.z + (b.z - a.z) * left / length}, Yaw(a, b)};
                next = (k + 1) % loop.size();
                break;
            }
            left -= length;
        }
        J refs = J::array();
        traffic.push_back(TrafficPath("loop" + n, loop, refs));
        std::rotate(refs.begin(), refs.begin() + static_cast<std::ptrdiff_t>(next), refs.end());
        traffic.push_back(TrafficCar("car" + n, "traffic/" + car["model"].get<std::string>(), where, refs,
                                     car["speed"], models));
    }
    return {{"name", "Traffic"}, {"children", traffic}};
}

// Signs at the right-hand kerb of the streets, each facing the traffic heading `heading` past the
// point `at` of the grid.
J Signs(const Grid& g, const J& signs) {
    J props = J::array();
    for (const auto& sign : signs) {
        const RoadPlace place{g.Junction(sign["at"][0], sign["at"][1]), sign["heading"]};
        props.push_back(OnPavement(SignAt(sign["sign"], place, 2 * g.Half() - 1.2)));
    }
    return {{"name", "Signs"}, {"children", props}};
}

} // namespace

void WriteCity(const J& city, const std::string& folder, const std::filesystem::path& models) {
    const Grid g{city["blocks"], city["junctionSpacing"], city["roadScale"]};
    if (g.blocks < 1 || g.pitch <= 2 * g.Reach())
        throw std::runtime_error("city: junctions must stand further apart than the crossroads reach");
    const int parkI = city["park"][0], parkJ = city["park"][1];
    // The drive of the route, through junctions of the grid (fractions fall between them), in the
    // right-hand lane.
    std::vector<Point> drive;
    for (const auto& p : city["route"]) {
        const double i = p[0], j = p[1];
        // Each leg keeps to one street: it runs along a line of junctions, inside the city.
        if (!drive.empty()) {
            const J& from = city["route"][drive.size() - 1];
            const bool alongZ = i == from[0].get<double>() && i == std::floor(i),
                       alongX = j == from[1].get<double>() && j == std::floor(j);
            if (!(alongZ || alongX) || std::min(i, j) < 0 || std::max(i, j) > g.blocks)
                throw std::runtime_error("city: the route's leg to " + p.dump() +
                                         " does not keep to a street");
        }
        drive.push_back(g.Junction(i, j));
    }
    if (drive.size() < 2) throw std::runtime_error("city: the route needs two points at least");
    const RoadPlace start = PlaceAlong(drive, 0);
    const Point spawn = Beside(start, g.Lane());
    const double ground = 2 * (g.At(g.blocks) + g.Reach()) + 160;
    DrivingScene scene(ground, RVec(spawn.x, 0, spawn.z), start.yaw, true);
    scene.AddAmbience("ambience/city");

    scene.objects.push_back(Streets(g));
    J blocks = J::array();
    for (int i = 0; i < g.blocks; ++i)
        for (int j = 0; j < g.blocks; ++j) {
            const Point middle = g.BlockMiddle(i, j);
            const int seed = i * 5 + j * 3;
            J lots = J::array(
                {Slab("Pavement", middle, g.BlockSide(), g.BlockSide(), KerbHeight, "Sidewalk", true)});
            AddKerbs(lots, middle, g.BlockSide());
            AddStreetFurniture(lots, middle, g.BlockSide(), seed);
            if (i == parkI && j == parkJ)
                AddPark(lots, middle, g.BlockSide());
            else
                AddBuildings(lots, middle, g.BlockSide(), seed);
            blocks.push_back({{"name", "Block" + std::to_string(i * g.blocks + j + 1)}, {"children", lots}});
        }
    AddBoulevard(blocks, g);
    AddOutskirts(blocks, g, ground / 2);
    scene.objects.push_back({{"name", "City"}, {"children", blocks}});

    J junctions = J::array();
    for (int i = 0; i <= g.blocks; ++i)
        for (int j = 0; j <= g.blocks; ++j) junctions.push_back(JunctionLights(g, i, j, city["lights"]));
    scene.objects.push_back({{"name", "TrafficLights"}, {"children", junctions}});

    scene.objects.push_back(Traffic(g, city["trafficCars"], models));
    scene.objects.push_back(Pedestrians(g));
    scene.objects.push_back(Signs(g, city["signs"]));

    // The route: a point every 20 m in the right-hand lane, and round each corner (a right turn) an
    // arc about the kerb's corner, wide enough for a car, driven slowly.
    const double speed = city["speed"], lane = g.Lane(), kerb = g.Half(), arc = 4.4;
    std::vector<double> corners;
    std::vector<RouteStep> route;
    for (std::size_t k = 0; k + 2 < drive.size(); ++k) {
        corners.push_back((corners.empty() ? 0 : corners.back()) + Length(drive[k], drive[k + 1]));
        const Point in{drive[k + 1].x - drive[k].x, drive[k + 1].z - drive[k].z},
            out{drive[k + 2].x - drive[k + 1].x, drive[k + 2].z - drive[k + 1].z};
        if (in.x * out.z - in.z * out.x >= 0)
            throw std::runtime_error("city: the route turns left at " + city["route"][k + 1].dump() +
                                     "; it keeps to right turns");
        const double corner = corners.back();
        route.push_back({corner - kerb - 10, 12, J::object(), lane});
        // The first half of the arc measured along the street in, the second along the street out.
        for (const double degrees : {0, 30}) {
            const double a = degrees * Pi / 180;
            route.push_back(
                {corner - kerb + arc * std::sin(a), 12, {{"radius", 1.5}}, kerb - arc * std::cos(a)});
            route.push_back(
                {corner + kerb - arc * std::sin(a), 12, {{"radius", 1.5}}, kerb - arc * std::cos(a)});
        }
        route.push_back({corner + kerb + 10, 12, J::object(), lane});
    }
    const double length = RoadLength(drive);
    for (double d = 20; d < length; d += 20)
        if (std::none_of(corners.begin(), corners.end(),
                         [&](double c) { return std::fabs(d - c) < kerb + 14; }))
            route.push_back({d, speed, J::object(), lane});
    route.push_back({length, speed, J::object(), lane});
    SlowDownBefore(route, corners, 15);
    scene.objects.push_back(RouteObject(route, [&](double at) { return PlaceAlong(drive, at); }));
    scene.Write(folder, "GameScene");
}

} // namespace scenegen

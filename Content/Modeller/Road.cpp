// Road pieces with their markings, kerbs with pavement, and a parking bay. The driving surface is
// at y = 0 (markings lie 5 mm above it); traffic keeps to the right.

#include "Content/Modeller/Catalogue.h"
#include "Content/Modeller/Shapes.h"

namespace rw::modeller {

namespace {

constexpr float Lane = 3.5f, HalfRoad = Lane;
constexpr float Paint = 0.005f, Slab = 0.1f;

// A flat strip of paint on the ground between two points, `width` across.
Mesh Stripe(V2 from, V2 to, float width, float y = Paint) {
    const V2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const V2 side = V2{d.y, -d.x} * (width / 2 / length);
    Mesh m;
    const V3 a{from.x - side.x, y, from.y - side.y}, b{from.x + side.x, y, from.y + side.y};
    const V3 c{to.x + side.x, y, to.y + side.y}, e{to.x - side.x, y, to.y - side.y};
    m.Polygon({a, e, c, b});
    return m;
}

// Dashes along a straight line: `dash` long, `gap` apart, starting with a dash.
Mesh Dashes(V2 from, V2 to, float dash, float gap, float width) {
    Mesh m;
    const V2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    for (float s = 0; s + dash <= length + 1e-3f; s += dash + gap)
        m.Append(Stripe(from + d * (s / length), from + d * ((s + dash) / length), width));
    return m;
}

// A slab of road, its top at y = 0, over a flat outline in the ground plane (x, z).
Mesh Surface(const std::vector<V2>& outline) {
    Mesh top;
    std::vector<V3> points;
    for (auto it = outline.rbegin(); it != outline.rend(); ++it) points.push_back({it->x, 0, it->y});
    top.Polygon(points);
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const V2 p = outline[i], q = outline[(i + 1) % outline.size()];
        top.Quad({p.x, 0, p.y}, {q.x, 0, q.y}, {q.x, -Slab, q.y}, {p.x, -Slab, p.y});
    }
    return top;
}

// An arrow on the ground pointing along +z from `at`, 5 m long.
Mesh Arrow(V2 at) {
    const std::vector<V2> outline{{0.15f, 0},    {0.15f, 3.4f},  {0.5f, 3.4f}, {0, 5.0f},
                                  {-0.5f, 3.4f}, {-0.15f, 3.4f}, {-0.15f, 0}};
    std::vector<V3> points;
    for (auto it = outline.rbegin(); it != outline.rend(); ++it)
        points.push_back({at.x + it->x, Paint, at.y + it->y});
    Mesh m;
    m.Polygon(points);
    return m;
}

Model Straight() {
    Model m;
    m.root.name = "straight";
    const float h = 5;
    m.root.Child("Road").Add("Asphalt",
                             Surface({{-HalfRoad, -h}, {HalfRoad, -h}, {HalfRoad, h}, {-HalfRoad, h}}));
    Node& marks = m.root.Child("Markings");
    marks.Add("RoadMarking", Dashes({0, -h + 1}, {0, h}, 3, 2, 0.12f));
    for (float x : {-HalfRoad + 0.25f, HalfRoad - 0.25f})
        marks.Add("RoadMarking", Stripe({x, -h}, {x, h}, 0.12f));
    return m;
}

// A quarter turn to the right: in at the origin heading +z, out at (15, 0, 15) heading +x.
Model Bend() {
    Model m;
    m.root.name = "bend";
    const float radius = 15;
    const int steps = 16;
    auto at = [&](float r, int i) {
        const float a = Pi / 2 * static_cast<float>(i) / steps;
        return V2{radius - r * std::cos(a), r * std::sin(a)};
    };
    std::vector<V2> outline;
    for (int i = 0; i <= steps; ++i) outline.push_back(at(radius - HalfRoad, i));
    for (int i = steps; i >= 0; --i) outline.push_back(at(radius + HalfRoad, i));
    m.root.Child("Road").Add("Asphalt", Surface(outline));
    Node& marks = m.root.Child("Markings");
    for (int i = 0; i < steps; ++i) {
        for (float r : {radius - HalfRoad + 0.25f, radius + HalfRoad - 0.25f})
            marks.Add("RoadMarking", Stripe(at(r, i), at(r, i + 1), 0.12f));
        if (i % 2 == 0) marks.Add("RoadMarking", Stripe(at(radius, i), at(radius, i + 1), 0.12f));
    }
    return m;
}

// One approach to a crossroads, along +z from the middle: the stop line, the zebra crossing and
// the arrow on the lane that comes in, the dashed line between the lanes beyond.
Mesh Approach(float reach) {
    Mesh m;
    const float zebra = HalfRoad + 0.8f;
    for (float x = -HalfRoad + 0.3f; x < HalfRoad - 0.3f; x += 1.0f)
        m.Append(Stripe({x + 0.25f, zebra}, {x + 0.25f, zebra + 3}, 0.5f));
    m.Append(Stripe({-HalfRoad, zebra + 3.6f}, {0, zebra + 3.6f}, 0.4f)); // stop line on the incoming lane
    m.Append(Dashes({0, zebra + 3.8f}, {0, reach}, 3, 2, 0.12f));
    // Incoming traffic heads -z; its lane is on the -x side.
    m.Append(Transformed(Arrow({0, 0}), Affine::Move({-Lane / 2, 0, zebra + 10}) * Affine::RotateY(Pi)));
    return m;
}

Model Junction() {
    Model m;
    m.root.name = "junction";
    const float reach = 20, w = HalfRoad;
    m.root.Child("Road").Add("Asphalt", Surface({{-w, -reach},
                                                 {w, -reach},
                                                 {w, -w},
                                                 {reach, -w},
                                                 {reach, w},
                                                 {w, w},
                                                 {w, reach},
                                                 {-w, reach},
                                                 {-w, w},
                                                 {-reach, w},
                                                 {-reach, -w},
                                                 {-w, -w}}));
    Node& marks = m.root.Child("Markings");
    for (int i = 0; i < 4; ++i)
        marks.Add("RoadMarking", Transformed(Approach(reach), Affine::RotateY(Pi / 2 * i)));
    return m;
}

// A roundabout of radius 14 round an island of radius 7, with four roads in.
Model Roundabout() {
    Model m;
    m.root.name = "roundabout";
    const float outer = 14, island = 7, reach = 24;
    const int round = 48;
    Mesh ring;
    for (int i = 0; i < round; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / round,
                    b = 2 * Pi * static_cast<float>(i + 1) / round;
        auto p = [](float r, float t) { return V3{r * std::sin(t), 0, r * std::cos(t)}; };
        ring.Quad(p(island, b), p(island, a), p(outer, a), p(outer, b));
    }
    Node& road = m.root.Child("Road");
    road.Add("Asphalt", ring);
    for (int i = 0; i < 4; ++i) {
        // The roads in lie a hair below the ring where they meet it.
        Mesh arm =
            Surface({{-HalfRoad, outer - 2}, {HalfRoad, outer - 2}, {HalfRoad, reach}, {-HalfRoad, reach}});
        road.Add("Asphalt", Transformed(arm, Affine::RotateY(Pi / 2 * i) * Affine::Move({0, -0.004f, 0})));
    }
    Node& centre = m.root.Child("Island");
    const Affine upright = AlongAxis({}, {0, 1, 0});
    centre.Add("Kerb", Transformed(Lathe({{-0.2f, island}, {0.15f, island}, {0.15f, island - 0.3f}}, round,
                                         Shade::SmoothAround),
                                   upright));
    centre.Add("Grass",
               Transformed(Lathe({{0.14f, island - 0.3f}, {0.16f, 0}}, round, Shade::Smooth), upright));
    Node& marks = m.root.Child("Markings");
    for (int i = 0; i < 4; ++i) {
        Mesh approach = Dashes({-HalfRoad, outer + 0.3f}, {0, outer + 0.3f}, 0.6f, 0.4f, 0.3f); // give way
        approach.Append(Dashes({0, outer + 1}, {0, reach}, 3, 2, 0.12f));
        marks.Add("RoadMarking", Transformed(approach, Affine::RotateY(Pi / 2 * i)));
    }
    for (int i = 0; i < round; i += 2) {
        const float a = 2 * Pi * static_cast<float>(i) / round,
                    b = 2 * Pi * static_cast<float>(i + 1) / round;
        const float r = (island + outer) / 2;
        marks.Add("RoadMarking",
                  Stripe({r * std::sin(a), r * std::cos(a)}, {r * std::sin(b), r * std::cos(b)}, 0.12f));
    }
    return m;
}

// A road climbing 1.5 m over 10 m, on a concrete body.
Model RoadRamp() {
    Model m;
    m.root.name = "ramp";
    const float h = 5, rise = 1.5f;
    const std::vector<V2> side{{-h, 0}, {h, 0}, {h, rise}};
    m.root.Child("Body").Add("Concrete", ExtrudeAcross(side, -HalfRoad, HalfRoad));
    Mesh top;
    top.Quad({HalfRoad, 0.003f, -h}, {-HalfRoad, 0.003f, -h}, {-HalfRoad, rise + 0.003f, h},
             {HalfRoad, rise + 0.003f, h});
    m.root.Child("Road").Add("Asphalt", top);
    Mesh lines;
    for (float x : {-HalfRoad + 0.25f, HalfRoad - 0.25f, 0.0f}) {
        Mesh line = Stripe({x, -h}, {x, h}, 0.12f, 0);
        for (V3& p : line.positions) p.y = (p.z + h) / (2 * h) * rise + 0.008f;
        lines.Append(line);
    }
    m.root.Child("Markings").Add("RoadMarking", lines);
    return m;
}

// 10 m of kerb at the road's edge (x = 0) with 2 m of pavement beyond it, towards +x.
Model Kerb() {
    Model m;
    m.root.name = "kerb";
    const float h = 5;
    m.root.Child("Kerb").Add("Kerb", BevelBox({0.08f, 0.06f, 0}, {0.16f, 0.24f, 2 * h}, 0.02f));
    m.root.Child("Pavement").Add("Pavement", Box({0.16f, -0.05f, -h}, {2.16f, 0.15f, h}));
    return m;
}

// A parking bay 2.6 m by 5.2 m opening towards +z, painted on the ground, with its letter.
Model ParkingBay() {
    Model m;
    m.root.name = "parking_bay";
    const float w = 1.3f, l = 2.6f;
    Node& marks = m.root.Child("Markings");
    marks.Add("RoadMarking", Stripe({-w, -l}, {-w, l}, 0.12f));
    marks.Add("RoadMarking", Stripe({w, -l}, {w, l}, 0.12f));
    marks.Add("RoadMarking", Stripe({-w - 0.06f, -l}, {w + 0.06f, -l}, 0.12f));
    // A "P" near the open end, upright for a driver coming in along -z (whose right is -x).
    marks.Add("RoadMarkingYellow", Stripe({0.35f, 2.0f}, {0.35f, 0.6f}, 0.14f));
    marks.Add("RoadMarkingYellow", Stripe({0.35f, 0.6f}, {-0.25f, 0.6f}, 0.14f));
    marks.Add("RoadMarkingYellow", Stripe({-0.25f, 0.6f}, {-0.25f, 1.25f}, 0.14f));
    marks.Add("RoadMarkingYellow", Stripe({-0.25f, 1.25f}, {0.35f, 1.25f}, 0.14f));
    return m;
}

} // namespace

void AddRoad(ModelFiles& files) {
    for (Model (*make)() : {Straight, Bend, Junction, Roundabout, RoadRamp, Kerb, ParkingBay}) {
        Model model = make();
        files.push_back({"road/" + model.root.name, std::move(model)});
    }
}

} // namespace rw::modeller

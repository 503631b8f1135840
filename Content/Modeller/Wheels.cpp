// The wheels: one tyre, and rims of different designs on the same barrel. Each model is a wheel of
// radius 0.34 m and width 0.24 m turning about x, its face towards +x. Every rim's materials come in
// the same order: Rim, Chrome, then Plastic where the design has it.

#include "Content/Modeller/Catalogue.h"
#include "Content/Modeller/Shapes.h"

#include <algorithm>
#include <functional>

namespace rw::modeller {

namespace {

constexpr int Segments = 24;
constexpr float Face = 0.075f; // where the spokes stand, in x

Mesh Tyre() {
    return Lathe({{-0.11f, 0.215f},
                  {-0.12f, 0.25f},
                  {-0.12f, 0.3f},
                  {-0.105f, 0.33f},
                  {-0.08f, RimRadius},
                  {0.08f, RimRadius},
                  {0.105f, 0.33f},
                  {0.12f, 0.3f},
                  {0.12f, 0.25f},
                  {0.11f, 0.215f}},
                 Segments, Shade::SmoothAround, true);
}

Mesh Barrel() {
    return Lathe({{-0.1f, 0.195f},
                  {-0.1f, 0.216f},
                  {0.09f, 0.216f},
                  {0.105f, 0.228f},
                  {0.112f, 0.222f},
                  {0.1f, 0.196f}},
                 Segments, Shade::SmoothAround, true);
}

// A point on the wheel's face: at `radius` from the axle, `turn` radians round, `x` out.
V3 OnFace(float radius, float turn, float x = Face) {
    return {x, radius * std::cos(turn), radius * std::sin(turn)};
}

// A spoke tapering from `innerWidth` at the hub to `outerWidth` at the barrel, `thick` deep.
Mesh Spoke(float turn, float inner, float outer, float innerWidth, float outerWidth, float thick,
           float x = Face) {
    Mesh m = Extrude({{-innerWidth / 2, inner},
                      {innerWidth / 2, inner},
                      {outerWidth / 2, outer},
                      {-outerWidth / 2, outer}},
                     -thick / 2, thick / 2);
    // Outline across (z), out along the spoke (y), depth along the axle (x).
    const Affine upright{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {x, 0, 0}};
    return Transformed(std::move(m), Affine::RotateX(turn) * upright);
}

// A round bar between two points on the face.
Mesh Bar(V3 a, V3 b, float radius) {
    return Cylinder(a, b, radius, 6, Shade::Flat);
}

// The hub with its centre cap.
void Hub(Node& rim, float radius = 0.06f) {
    rim.Add("Rim", Lathe({{0.02f, 0}, {0.02f, radius}, {0.085f, radius}, {0.09f, radius * 0.6f}, {0.09f, 0}},
                         12, Shade::SmoothAround));
    rim.Add("Chrome", Lathe({{0.09f, 0}, {0.09f, 0.03f}, {0.098f, 0.02f}, {0.1f, 0}}, 12, Shade::Smooth));
}

float Turn(int i, int n, float offset = 0) {
    return 2 * Pi * (static_cast<float>(i) + offset) / static_cast<float>(n);
}

// A flat disc on the face between two radii.
Mesh Disc(float inner, float outer, float x) {
    return Lathe({{x - 0.01f, outer}, {x, outer}, {x, inner}, {x - 0.01f, inner}}, Segments,
                 Shade::SmoothAround);
}

using Design = std::function<void(Node& rim)>;

const std::vector<Design>& Designs() {
    static const std::vector<Design> designs{
        // rim0: five spokes
        [](Node& rim) {
            for (int i = 0; i < 5; ++i) rim.Add("Rim", Spoke(Turn(i, 5), 0.05f, 0.205f, 0.06f, 0.04f, 0.03f));
            Hub(rim);
        },
        // rim1: ten thin spokes
        [](Node& rim) {
            for (int i = 0; i < 10; ++i)
                rim.Add("Rim", Spoke(Turn(i, 10), 0.05f, 0.205f, 0.026f, 0.02f, 0.025f));
            Hub(rim);
        },
        // rim2: a mesh of crossed bars
        [](Node& rim) {
            for (int i = 0; i < 8; ++i)
                for (float sweep : {-0.45f, 0.45f})
                    rim.Add("Rim",
                            Bar(OnFace(0.055f, Turn(i, 8)), OnFace(0.205f, Turn(i, 8) + sweep), 0.009f));
            rim.Add("Rim", Disc(0.19f, 0.21f, Face + 0.008f));
            Hub(rim, 0.065f);
        },
        // rim3: a disc with five holes
        [](Node& rim) {
            rim.Add("Rim", Disc(0.05f, 0.21f, Face));
            for (int i = 0; i < 5; ++i) {
                const V3 c = OnFace(0.13f, Turn(i, 5, 0.5f), Face + 0.001f);
                rim.Add("Plastic",
                        Cylinder(c - V3{0.004f, 0, 0}, c + V3{0.002f, 0, 0}, 0.03f, 12, Shade::Flat));
            }
            Hub(rim);
        },
        // rim4: a deep dish, its polished lip standing proud of short spokes
        [](Node& rim) {
            rim.Add("Chrome", Lathe({{0.09f, 0.222f}, {0.1f, 0.222f}, {0.1f, 0.165f}, {0.02f, 0.16f}},
                                    Segments, Shade::SmoothAround));
            for (int i = 0; i < 5; ++i)
                rim.Add("Rim", Spoke(Turn(i, 5), 0.05f, 0.165f, 0.05f, 0.045f, 0.03f, 0.025f));
            Hub(rim);
        },
        // rim5: six Y-shaped spokes
        [](Node& rim) {
            for (int i = 0; i < 6; ++i) {
                rim.Add("Rim", Spoke(Turn(i, 6), 0.05f, 0.135f, 0.045f, 0.035f, 0.03f));
                for (float side : {-0.2f, 0.2f})
                    rim.Add("Rim", Bar(OnFace(0.13f, Turn(i, 6)), OnFace(0.205f, Turn(i, 6) + side), 0.012f));
            }
            Hub(rim);
        },
        // rim6: a steel wheel with slots and a hub cap
        [](Node& rim) {
            rim.Add("Rim", Disc(0.05f, 0.21f, Face - 0.01f));
            for (int i = 0; i < 8; ++i) {
                const Affine at = Affine::RotateX(Turn(i, 8)) * Affine::Move({Face - 0.008f, 0.165f, 0});
                rim.Add("Plastic", Transformed(Box({0, -0.012f, -0.025f}, {0.004f, 0.012f, 0.025f}), at));
            }
            rim.Add("Chrome", Lathe({{Face - 0.01f, 0},
                                     {Face - 0.01f, 0.12f},
                                     {Face + 0.01f, 0.11f},
                                     {Face + 0.025f, 0.06f},
                                     {Face + 0.03f, 0}},
                                    Segments, Shade::Smooth));
        },
        // rim7: a turbine of swept blades
        [](Node& rim) {
            for (int i = 0; i < 14; ++i)
                rim.Add("Rim", Bar(OnFace(0.06f, Turn(i, 14)), OnFace(0.205f, Turn(i, 14) + 0.5f), 0.011f));
            rim.Add("Rim", Disc(0.05f, 0.08f, Face + 0.006f));
            Hub(rim);
        },
        // rim8: a dark off-road rim, six wide spokes and a ring of bolts
        [](Node& rim) {
            for (int i = 0; i < 6; ++i) rim.Add("Rim", Spoke(Turn(i, 6), 0.05f, 0.2f, 0.075f, 0.07f, 0.035f));
            rim.Add("Rim", Disc(0.185f, 0.222f, Face + 0.02f));
            for (int i = 0; i < 16; ++i) {
                const V3 c = OnFace(0.204f, Turn(i, 16), Face + 0.02f);
                rim.Add("Chrome", Cylinder(c, c + V3{0.01f, 0, 0}, 0.007f, 6, Shade::Flat));
            }
            Hub(rim, 0.07f);
        },
        // rim9: five split spokes
        [](Node& rim) {
            for (int i = 0; i < 5; ++i)
                for (float side : {-0.09f, 0.09f})
                    rim.Add("Rim", Spoke(Turn(i, 5) + side, 0.055f, 0.205f, 0.028f, 0.022f, 0.028f));
            Hub(rim);
        },
    };
    return designs;
}

// The rim's parts in one order whatever the design: the finish, then the polished trim, then the rest,
// so that a car dresses every rim through the same material slots.
void FinishFirst(Node& rim) {
    auto rank = [](const Part& part) {
        return part.material == "Rim" ? 0 : part.material == "Chrome" ? 1 : 2;
    };
    std::stable_sort(rim.parts.begin(), rim.parts.end(),
                     [&](const Part& a, const Part& b) { return rank(a) < rank(b); });
}

} // namespace

std::string RimModelPath(int rim) {
    return "wheels/rim" + std::to_string(rim);
}

void AddWheels(ModelFiles& files) {
    for (std::size_t i = 0; i < Designs().size(); ++i) {
        Model model;
        model.root.name = "rim" + std::to_string(i);
        model.root.Child("Tyre").Add("Tyre", Tyre());
        Node& rim = model.root.Child("Rim");
        rim.Add("Rim", Barrel());
        Designs()[i](rim);
        FinishFirst(rim);
        if (i == 8) model.materials.push_back(Palette("Rim", {0.12, 0.12, 0.13}));
        files.push_back({RimModelPath(static_cast<int>(i)), std::move(model)});
    }
}

} // namespace rw::modeller

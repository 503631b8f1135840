// The stunt modes' pieces: ramps, a loop and shipping containers. Ramps and the loop are driven
// along +z from the origin.

#include "Content/Modeller/Catalogue.h"
#include "Content/Modeller/LoopProfile.h"
#include "Content/Modeller/RampProfile.h"
#include "Content/Modeller/Shapes.h"

namespace rw::modeller {

namespace {

// A wedge `length` long rising to `height`, `width` across, its surface curved up like a kicker
// (RampProfile.h).
Model Ramp(const std::string& name, float width, float length, float height) {
    Model m;
    m.root.name = name;
    std::vector<V2> side{{0, 0}, {length, 0}};
    for (int i = RampSections; i > 0; --i) {
        const float t = static_cast<float>(i) / RampSections;
        side.push_back({t * length, height * static_cast<float>(RampRise(t))});
    }
    m.root.Child("Ramp").Add("Ramp", ExtrudeAcross(side, -width / 2, width / 2));
    Node& edges = m.root.Child("Edges");
    for (float x : {-width / 2, width / 2})
        edges.Add("StripeWhite",
                  Box({x - 0.06f, height - 0.06f, length - 0.12f}, {x + 0.06f, height + 0.02f, length}));
    return m;
}

// A loop of LoopRadius: in along +z at the origin, round once, and out LoopShift to the side (+x)
// (LoopProfile.h).
Model Loop() {
    Model m;
    m.root.name = "loop";
    const float width = LoopWidth, thick = LoopThickness;
    std::vector<std::vector<V3>> rings;
    for (int i = 0; i <= LoopSections; ++i) {
        const float t = static_cast<float>(i) / LoopSections, a = 2 * Pi * t;
        // The track's centre line, and "up" from the track towards the loop's middle.
        const LoopPoint<float> c = LoopCentre(t);
        const V3 centre{c.x, c.y, c.z};
        const V3 up{0, std::cos(a), -std::sin(a)};
        const V3 across{1, 0, 0};
        const V3 top = centre, bottom = centre - up * thick;
        rings.push_back({top + across * (width / 2), top - across * (width / 2),
                         bottom - across * (width / 2), bottom + across * (width / 2)});
    }
    // Rings run round the direction of travel; the drive surface is the side from +x to -x on top.
    m.root.Child("Track").Add("Ramp", Loft(rings, true, Shade::Flat, true));
    return m;
}

// A 20-foot shipping container, its doors at -z.
Model Container(const std::string& name, std::array<double, 3> colour) {
    Model m;
    m.root.name = name;
    m.materials.push_back(Palette("Container", colour));
    const float w = 2.44f, h = 2.59f, l = 6.06f;
    Node& box = m.root.Child("Container");
    box.Add("Container", Box({-w / 2, 0, -l / 2}, {w / 2, h, l / 2}));
    for (float z = -l / 2 + 0.3f; z < l / 2 - 0.2f; z += 0.4f)
        for (float x : {-w / 2 - 0.03f, w / 2})
            box.Add("Container", Box({x, 0.15f, z}, {x + 0.03f, h - 0.15f, z + 0.15f})); // corrugation
    box.Add("PaintedMetal", Box({-w / 2 - 0.02f, 0, -l / 2 - 0.02f}, {w / 2 + 0.02f, 0.15f, l / 2 + 0.02f}));
    for (float x : {-0.35f, 0.35f})
        box.Add("Metal", Box({x - 0.02f, 0.2f, -l / 2 - 0.04f}, {x + 0.02f, h - 0.2f, -l / 2}));
    return m;
}

} // namespace

void AddStunts(ModelFiles& files) {
    files.push_back({"stunts/ramp_small", Ramp("ramp_small", 4, 6, 1.2f)});
    files.push_back({"stunts/ramp_large", Ramp("ramp_large", 6, 12, 3.0f)});
    files.push_back({"stunts/loop", Loop()});
    files.push_back({"stunts/container_red", Container("container_red", {0.7, 0.18, 0.12})});
    files.push_back({"stunts/container_blue", Container("container_blue", {0.12, 0.3, 0.6})});
    files.push_back({"stunts/container_green", Container("container_green", {0.15, 0.45, 0.25})});
}

} // namespace rw::modeller

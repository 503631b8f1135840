// Houses and city blocks: walls, roofs, and windows (a picture of the frame, its glazing bars and the
// glass) and doors a few centimetres proud of the walls.
// Fronts face +z; every building stands on the ground with its middle at the origin.

#include "Content/Modeller/Catalogue.h"
#include "Content/Modeller/Painter.h"
#include "Content/Modeller/Shapes.h"

namespace rw::modeller {

namespace {

struct Facade {
    float width, depth; // of the walls
    int floors;         // storeys of `storey` metres
    float storey = 3.0f;
    int columns;            // windows along the front and back
    bool door = true;       // in the middle of the front
    bool shopFront = false; // the ground floor glazed
};

// The windows' picture: a white frame round four panes of sky-blue glass, a glazing bar down the
// middle and one across, the glass lighter towards the top where it mirrors the sky.
Material WindowLook() {
    constexpr int Size = 64;
    constexpr Rgba frame{235, 235, 226, 255};
    Painter painter(Size, Size, frame);
    const float edge = 0.08f, bar = 0.04f, across = 0.38f;
    auto pane = [&](float x0, float y0, float x1, float y1) {
        const Rgba low{70, 105, 135, 255}, high{125, 160, 185, 255};
        const float bands = 8;
        for (int i = 0; i < static_cast<int>(bands); ++i) {
            const float t0 = y0 + (y1 - y0) * static_cast<float>(i) / bands;
            const float t1 = y0 + (y1 - y0) * static_cast<float>(i + 1) / bands;
            const float k = static_cast<float>(i) / (bands - 1);
            Rgba c{};
            for (int ch = 0; ch < 4; ++ch)
                c[ch] = static_cast<std::uint8_t>(static_cast<float>(high[ch]) * (1 - k) +
                                                  static_cast<float>(low[ch]) * k);
            painter.Polygon({{x0, t0}, {x1, t0}, {x1, t1}, {x0, t1}}, c);
        }
    };
    pane(edge, edge, 0.5f - bar, across - bar);
    pane(0.5f + bar, edge, 1 - edge, across - bar);
    pane(edge, across + bar, 0.5f - bar, 1 - edge);
    pane(0.5f + bar, across + bar, 1 - edge, 1 - edge);
    Material window = Palette("Window");
    window.texture = painter.Finish();
    window.mapped = true;
    return window;
}

// Windows (and the door) on the four walls of a box of walls.
void Openings(Node& node, const Facade& f) {
    Mesh glass, doors;
    const float hx = f.width / 2, hz = f.depth / 2;
    const float win = 1.1f, tall = f.storey * 0.45f;
    // The window picture's corners: from the bottom left seen from outside, counter-clockwise.
    const std::vector<V2> corners{{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    auto bay = [&](float along, float y, float w, float h, int wall, Mesh& into) {
        const float proud = 0.03f;
        // wall 0: front (+z), 1: back, 2: right (+x), 3: left.
        const float a0 = along - w / 2, a1 = along + w / 2;
        const float out = (wall == 0 || wall == 2 ? 1.0f : -1.0f) * ((wall < 2 ? hz : hx) + proud);
        // Along the wall to the right seen from outside.
        const float first = wall == 0 || wall == 3 ? a0 : a1, second = wall == 0 || wall == 3 ? a1 : a0;
        auto at = [&](float a, float up) { return wall < 2 ? V3{a, up, out} : V3{out, up, a}; };
        into.Polygon({at(first, y), at(second, y), at(second, y + h), at(first, y + h)}, corners);
    };
    const int sideColumns = std::max(1, static_cast<int>(f.depth / 3.2f));
    for (int floor = 0; floor < f.floors; ++floor) {
        const float y = floor * f.storey + f.storey * 0.3f;
        if (floor == 0 && f.shopFront) {
            bay(0, 0.3f, f.width * 0.85f, f.storey * 0.65f, 0, glass);
            continue;
        }
        for (int c = 0; c < f.columns; ++c) {
            const float along =
                -hx + f.width * (static_cast<float>(c) + 0.5f) / static_cast<float>(f.columns);
            const bool doorHere = floor == 0 && f.door && c == f.columns / 2;
            if (!doorHere) bay(along, y, win, tall, 0, glass);
            bay(along, y, win, tall, 1, glass);
        }
        for (int c = 0; c < sideColumns; ++c) {
            const float along =
                -hz + f.depth * (static_cast<float>(c) + 0.5f) / static_cast<float>(sideColumns);
            bay(along, y, win, tall, 2, glass);
            bay(along, y, win, tall, 3, glass);
        }
    }
    if (f.door) {
        const float along =
            -hx + f.width * (static_cast<float>(f.columns / 2) + 0.5f) / static_cast<float>(f.columns);
        bay(f.shopFront ? 0.0f : along, 0, 1.0f, 2.1f, 0, doors);
    }
    node.Add("Window", glass);
    if (!doors.indices.empty()) node.Add("Door", doors);
}

// A pitched roof over walls `width` by `depth` at height `eaves`, its ridge along x.
Mesh GableRoof(float width, float depth, float eaves, float rise) {
    const float hz = depth / 2 + 0.3f;
    return ExtrudeAcross({{-hz, eaves}, {hz, eaves}, {0, eaves + rise}}, -width / 2 - 0.3f, width / 2 + 0.3f);
}

Model House(const std::string& name, const Facade& f, float rise, const std::string& walls, bool chimney) {
    Model m;
    m.root.name = name;
    const float height = f.floors * f.storey;
    Node& body = m.root.Child("Walls");
    body.Add(walls, Box({-f.width / 2, 0, -f.depth / 2}, {f.width / 2, height, f.depth / 2}));
    if (rise > 0) // the gable ends: wall up under the roof
        body.Add(walls,
                 ExtrudeAcross({{-f.depth / 2, height}, {f.depth / 2, height}, {0, height + rise - 0.2f}},
                               -f.width / 2, f.width / 2));
    Node& roof = m.root.Child("Roof");
    if (rise > 0)
        roof.Add("Roof", GableRoof(f.width, f.depth, height - 0.15f, rise));
    else
        roof.Add("Concrete", Box({-f.width / 2 - 0.1f, height, -f.depth / 2 - 0.1f},
                                 {f.width / 2 + 0.1f, height + 0.3f, f.depth / 2 + 0.1f}));
    if (chimney)
        roof.Add("Brick",
                 Box({f.width / 4, height, -0.5f}, {f.width / 4 + 0.6f, height + rise + 0.6f, 0.1f}));
    Openings(m.root.Child("Openings"), f);
    m.materials.push_back(WindowLook());
    return m;
}

// A block of flats or offices: a box of storeys with a parapet, windows all round.
Model Block(const std::string& name, const Facade& f, const std::string& walls) {
    Model m = House(name, f, 0, walls, false);
    const float height = f.floors * f.storey;
    m.root.Child("Plant").Add("PaintedMetal",
                              BevelBox({f.width / 5, height + 1.0f, -f.depth / 5}, {3, 1.4f, 2}, 0.1f));
    return m;
}

} // namespace

void AddBuildings(ModelFiles& files) {
    files.push_back({"buildings/house_a", House("house_a", {9, 7, 1, 3.0f, 3}, 2.2f, "Wall", true)});
    files.push_back({"buildings/house_b", House("house_b", {8, 8, 2, 2.8f, 3}, 2.6f, "Brick", true)});
    files.push_back({"buildings/house_c", House("house_c", {12, 8, 1, 3.2f, 4}, 0, "Wall", false)});
    files.push_back({"buildings/block_a", Block("block_a", {16, 12, 4, 3.2f, 5}, "Concrete")});
    files.push_back({"buildings/block_b", Block("block_b", {14, 14, 9, 3.2f, 4}, "Wall")});
    files.push_back({"buildings/block_c", Block("block_c", {20, 12, 3, 3.6f, 6, true, true}, "Brick")});
}

} // namespace rw::modeller

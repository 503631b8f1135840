// Road signs on posts. Each face is one outline, used twice: as the plate's shape and as the
// shape drawn on its picture, so that picture and plate always agree. Faces look along +z.

#include "Content/Modeller/Catalogue.h"
#include "Content/Modeller/Painter.h"
#include "Content/Modeller/Shapes.h"

#include <functional>

namespace rw::modeller {

namespace {

constexpr Rgba Red{200, 24, 28, 255}, White{246, 246, 242, 255}, Black{20, 20, 22, 255},
    Blue{20, 70, 170, 255};
// The picture's width and height in pixels; the faces draw in 0..1, so their coordinates do not
// depend on it.
constexpr int Picture = 128;
constexpr float PlateHeight = 2.1f; // the middle of the plate above the ground

using Outline = std::vector<V2>; // in picture coordinates: 0..1, y down

// Spaces the corners evenly on a circle about the picture's middle, the first at angle `turn`.
// `radius` reaches to the corners, not to the flat sides.
Outline Regular(int sides, float radius, float turn) {
    Outline points;
    for (int i = 0; i < sides; ++i) {
        const float a = turn + 2 * Pi * static_cast<float>(i) / static_cast<float>(sides);
        points.push_back({0.5f + radius * std::cos(a), 0.5f + radius * std::sin(a)});
    }
    return points;
}
Outline Octagon() {
    // Dividing by the cosine puts the flat sides, not the corners, 0.5 from the middle: the
    // corners lie at about 0.541, and an eighth of Pi of turn brings four sides flush with the
    // picture's edges.
    return Regular(8, 0.5f / std::cos(Pi / 8), Pi / 8);
}
Outline Round() {
    return Regular(40, 0.5f, 0);
}
Outline Warning(float inset = 0) {
    // The factors 2 and 1.7 shift the corners so that all three sides move inwards by about
    // `inset`. With 0.1 the corners become (0.5, 0.26), (0.8, 0.78) and (0.2, 0.78), an even
    // border.
    return {{0.5f, 0.06f + inset * 2},
            {0.97f - inset * 1.7f, 0.88f - inset},
            {0.03f + inset * 1.7f, 0.88f - inset}};
}
Outline GiveWay(float inset = 0) {
    // The warning triangle upside down (y becomes 1 - y), so the same inset factors hold.
    return {{0.03f + inset * 1.7f, 0.12f + inset},
            {0.97f - inset * 1.7f, 0.12f + inset},
            {0.5f, 0.94f - inset * 2}};
}
Outline Square() {
    return {{0.04f, 0.04f}, {0.96f, 0.04f}, {0.96f, 0.96f}, {0.04f, 0.96f}};
}

Outline Shrunk(const Outline& outline, float by) {
    Outline out;
    // Scales about the picture's middle, so a border comes out even only for shapes centred there.
    // The triangles are not, which is why they take an inset instead. `by` is a fraction, not a
    // width: 0.07 moves the octagon's sides from 0.5 to 0.465, a border of 0.035.
    for (V2 p : outline) out.push_back(V2{0.5f, 0.5f} + (p - V2{0.5f, 0.5f}) * (1 - by));
    return out;
}

// Pictograms for the warning triangles, drawn in black about the triangle's lower middle.
void PedestrianFigure(Painter& p) {
    p.Circle({0.52f, 0.38f}, 0.045f, Black);
    // The torso ends at (0.47, 0.6), where both legs start; move the three together or the figure
    // comes apart.
    p.Line({0.51f, 0.45f}, {0.47f, 0.6f}, 0.06f, Black);
    p.Line({0.47f, 0.6f}, {0.4f, 0.72f}, 0.045f, Black);
    p.Line({0.47f, 0.6f}, {0.57f, 0.7f}, 0.045f, Black);
    p.Line({0.51f, 0.48f}, {0.42f, 0.55f}, 0.035f, Black);
    p.Line({0.51f, 0.48f}, {0.6f, 0.55f}, 0.035f, Black);
    for (int i = 0; i < 4; ++i) {
        // Stripes 0.07 wide with gaps of 0.04 run from 0.3 to 0.7, centred under the figure.
        const float x = 0.3f + 0.11f * static_cast<float>(i);
        p.Polygon({{x, 0.76f}, {x + 0.07f, 0.76f}, {x + 0.07f, 0.79f}, {x, 0.79f}}, Black);
    }
}
void Locomotive(Painter& p) {
    p.Polygon({{0.28f, 0.58f}, {0.58f, 0.58f}, {0.58f, 0.7f}, {0.28f, 0.7f}}, Black);   // boiler
    p.Polygon({{0.58f, 0.46f}, {0.72f, 0.46f}, {0.72f, 0.7f}, {0.58f, 0.7f}}, Black);   // cab
    p.Polygon({{0.55f, 0.43f}, {0.75f, 0.43f}, {0.75f, 0.46f}, {0.55f, 0.46f}}, Black); // cab roof
    p.Polygon({{0.32f, 0.48f}, {0.37f, 0.48f}, {0.37f, 0.58f}, {0.32f, 0.58f}}, Black); // chimney
    // The wheels reach up to 0.695, just over the body's lower edge at 0.7, so no gap shows
    // between them.
    for (float x : {0.34f, 0.46f, 0.64f}) p.Circle({x, 0.74f}, 0.045f, Black);
}
void RoadWorker(Painter& p) {
    p.Circle({0.44f, 0.4f}, 0.045f, Black);
    // The back leans from the shoulders to the hip at (0.54, 0.6), the shared start of both legs.
    p.Line({0.46f, 0.47f}, {0.54f, 0.6f}, 0.06f, Black);
    p.Line({0.54f, 0.6f}, {0.47f, 0.76f}, 0.045f, Black);
    p.Line({0.54f, 0.6f}, {0.6f, 0.76f}, 0.045f, Black);
    p.Line({0.48f, 0.5f}, {0.38f, 0.6f}, 0.035f, Black);
    p.Line({0.3f, 0.5f}, {0.36f, 0.72f}, 0.025f, Black); // the shovel's handle
    p.Polygon({{0.31f, 0.7f}, {0.4f, 0.7f}, {0.36f, 0.77f}}, Black);
    p.Polygon({{0.62f, 0.78f}, {0.7f, 0.66f}, {0.78f, 0.78f}}, Black); // the heap
}
void DeerFigure(Painter& p) {
    p.Polygon({{0.33f, 0.55f}, {0.6f, 0.52f}, {0.64f, 0.6f}, {0.36f, 0.64f}}, Black); // body
    p.Line({0.6f, 0.55f}, {0.66f, 0.44f}, 0.05f, Black);                              // neck
    p.Polygon({{0.63f, 0.4f}, {0.74f, 0.43f}, {0.66f, 0.47f}}, Black);                // head
    p.Line({0.64f, 0.41f}, {0.6f, 0.32f}, 0.02f, Black);                              // antlers
    p.Line({0.61f, 0.35f}, {0.56f, 0.33f}, 0.02f, Black);
    p.Line({0.66f, 0.41f}, {0.7f, 0.33f}, 0.02f, Black);
    // The legs start inside the body's outline, so their joints are hidden in the black.
    p.Line({0.38f, 0.62f}, {0.28f, 0.72f}, 0.035f, Black); // hind legs stretched back
    p.Line({0.4f, 0.62f}, {0.33f, 0.76f}, 0.035f, Black);
    p.Line({0.6f, 0.6f}, {0.7f, 0.7f}, 0.035f, Black); // fore legs reaching forward
    p.Line({0.58f, 0.61f}, {0.64f, 0.76f}, 0.035f, Black);
}
void FallingRocks(Painter& p) {
    p.Polygon({{0.22f, 0.8f}, {0.22f, 0.4f}, {0.36f, 0.4f}, {0.52f, 0.8f}}, Black); // the cliff
    p.Circle({0.56f, 0.5f}, 0.045f, Black);
    p.Circle({0.63f, 0.64f}, 0.055f, Black);
    p.Circle({0.55f, 0.74f}, 0.04f, Black);
    p.Circle({0.72f, 0.76f}, 0.035f, Black);
}

void WarningFace(Painter& p, const std::function<void(Painter&)>& pictogram) {
    // Order matters, since later shapes cover earlier ones: red fills the whole plate, white
    // leaves a red border about 0.1 wide, and the pictogram comes last.
    p.Polygon(Warning(), Red);
    p.Polygon(Warning(0.1f), White);
    pictogram(p);
}

// `outline` shapes the plate and `face` paints the picture; the two must describe the same shape,
// or the plate would show unpainted parts. `name` goes into both the file's path and the root
// node's name.
struct SignKind {
    std::string name;
    Outline outline;
    float size; // the plate's width, metres
    std::function<void(Painter&)> face;
};

std::vector<SignKind> Kinds() {
    return {
        {"stop", Octagon(), 0.75f,
         [](Painter& p) {
             p.Polygon(Octagon(), White);
             p.Polygon(Shrunk(Octagon(), 0.07f), Red);
             p.Text("STOP", {0.5f, 0.5f}, 0.22f, White);
         }},
        {"give_way", GiveWay(), 0.85f,
         [](Painter& p) {
             p.Polygon(GiveWay(), Red);
             p.Polygon(GiveWay(0.1f), White);
         }},
        {"speed_30", Round(), 0.6f,
         [](Painter& p) {
             // The plate's 40 corners lie on this circle, so the red covers the plate right to its
             // edge. The white disc leaves a ring of 0.1, which is 6 cm at this size.
             p.Circle({0.5f, 0.5f}, 0.5f, Red);
             p.Circle({0.5f, 0.5f}, 0.4f, White);
             p.Text("30", {0.5f, 0.5f}, 0.36f, Black);
         }},
        {"no_entry", Round(), 0.6f,
         [](Painter& p) {
             p.Circle({0.5f, 0.5f}, 0.5f, Red);
             p.Polygon({{0.17f, 0.43f}, {0.83f, 0.43f}, {0.83f, 0.57f}, {0.17f, 0.57f}}, White);
         }},
        {"parking", Square(), 0.6f,
         [](Painter& p) {
             p.Polygon(Square(), White);
             p.Polygon(Shrunk(Square(), 0.06f), Blue);
             p.Text("P", {0.5f, 0.5f}, 0.62f, White);
         }},
        {"crosswalk", Warning(), 0.85f, [](Painter& p) { WarningFace(p, PedestrianFigure); }},
        {"railway_crossing", Warning(), 0.85f, [](Painter& p) { WarningFace(p, Locomotive); }},
        {"road_works", Warning(), 0.85f, [](Painter& p) { WarningFace(p, RoadWorker); }},
        {"deer", Warning(), 0.85f, [](Painter& p) { WarningFace(p, DeerFigure); }},
        {"falling_rocks", Warning(), 0.85f, [](Painter& p) { WarningFace(p, FallingRocks); }},
    };
}

// The plate: its face (with the picture's coordinates), its back and its edge.
void Plate(Node& node, const SignKind& kind) {
    // Picture x runs to the viewer's right, which looking along -z at the face is the model's -x.
    auto place = [&](V2 p, float z) {
        // The size spans the whole picture, not the outline: the octagon fills its 0.75 m, but the
        // square, from 0.04 to 0.96, is 0.92 * 0.6 = 0.552 m wide.
        return V3{(0.5f - p.x) * kind.size, PlateHeight + (0.5f - p.y) * kind.size, z};
    };
    std::vector<V3> face, back;
    std::vector<V2> uvs;
    for (V2 p : kind.outline) {
        face.push_back(place(p, 0.06f));
        back.push_back(place(p, 0.04f));
        uvs.push_back(p);
    }
    // Sums twice the signed area, whose sign gives the turning sense wherever the plate stands.
    float area = 0;
    for (std::size_t i = 0; i < face.size(); ++i) {
        const V3 a = face[i], b = face[(i + 1) % face.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // All three lists turn together, so that each corner keeps its picture coordinates and back[i]
    // stays behind face[i] for the edge quads.
    if (area < 0) { // counter-clockwise seen from +z
        std::reverse(face.begin(), face.end());
        std::reverse(back.begin(), back.end());
        std::reverse(uvs.begin(), uvs.end());
    }
    Mesh front, rest;
    front.Polygon(face, uvs);
    // The back looks along -z, so it runs the other way round from the face.
    rest.Polygon(std::vector<V3>(back.rbegin(), back.rend()));
    for (std::size_t i = 0; i < face.size(); ++i) {
        const std::size_t j = (i + 1) % face.size();
        rest.Quad(back[i], back[j], face[j], face[i]);
    }
    // Two meshes, because only the face carries the picture; back and edge share a material of
    // their own.
    node.Add("SignFace", front);
    node.Add("SignBack", rest);
}

} // namespace

void AddSigns(ModelFiles& files) {
    for (const SignKind& kind : Kinds()) {
        Model model;
        model.root.name = "sign_" + kind.name;
        // Starts from zero colour and alpha; a face need only paint what its plate shows.
        Painter painter(Picture, Picture, {0, 0, 0, 0});
        kind.face(painter);
        // A copy of the palette's material, given this sign's picture and stored in its own model,
        // so every sign can use the same material name with a different picture.
        Material face = Palette("SignFace");
        face.texture = painter.Finish();
        face.mapped = true;
        model.materials.push_back(face);
        // Ends the post below the plate's upper edge, so it does not stick out above: for the stop
        // sign 2.325 m against 2.475 m.
        const float top = PlateHeight + kind.size * 0.3f;
        // The radius of 0.035 stays under the 0.04 at which the plate's back lies, so the post
        // passes behind the plate without cutting into it.
        model.root.Child("Post").Add("Metal", Cylinder({0, 0, 0}, {0, top, 0}, 0.035f, 10));
        Plate(model.root.Child("Plate"), kind);
        files.push_back({"signs/" + kind.name, std::move(model)});
    }
}

} // namespace rw::modeller

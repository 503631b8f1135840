// The spoilers the garage fits: a lip, a wing on stands, a high wing and a roof spoiler. Each stands
// on its origin, the middle of where it meets the car (a car's SpoilerMount), 1.4 m across, its front
// towards +z; a car scales it to its own width.

#include "Content/Modeller/Catalogue.h"
#include "Content/Modeller/Shapes.h"

namespace rw::modeller {

namespace {

// A wing's section (z, y), `chord` long, its leading edge at the front, tilted up at the back.
std::vector<V2> Blade(float chord, float thick, float lift, float y) {
    const float front = chord / 2, back = -chord / 2;
    return {{back, y + lift},
            {front, y},
            {front, y + thick * 0.6f},
            {front - chord * 0.3f, y + thick},
            {back, y + lift + thick * 0.35f}};
}

// Flat plates closing the ends of a wing, `height` tall from `foot`.
void EndPlates(Node& node, float x, float foot, float height, float length) {
    for (float side : {-x, x})
        node.Add("Plastic", BevelBox({side, foot + height / 2, 0}, {0.015f, height, length}, 0.005f));
}

// Two stands from the mount up to a wing at `height`.
void Stands(Node& node, float height) {
    for (float x : {-0.45f, 0.45f})
        node.Add("Metal", BevelBox({x, height / 2, 0}, {0.035f, height, 0.12f}, 0.01f));
}

Model Lip() {
    Model m;
    m.root.name = "spoiler0";
    m.root.Child("Spoiler").Add("Plastic",
                                ExtrudeAcross({{-0.12f, 0}, {0.08f, 0}, {-0.1f, 0.07f}, {-0.14f, 0.06f}},
                                              -SpoilerSpan / 2, SpoilerSpan / 2));
    return m;
}

Model Wing() {
    Model m;
    m.root.name = "spoiler1";
    Node& wing = m.root.Child("Spoiler");
    Stands(wing, 0.2f);
    wing.Add("Plastic", ExtrudeAcross(Blade(0.3f, 0.035f, 0.04f, 0.2f), -SpoilerSpan / 2, SpoilerSpan / 2));
    EndPlates(wing, SpoilerSpan / 2, 0.17f, 0.12f, 0.32f);
    return m;
}

Model HighWing() {
    Model m;
    m.root.name = "spoiler2";
    Node& wing = m.root.Child("Spoiler");
    Stands(wing, 0.36f);
    wing.Add("Plastic", ExtrudeAcross(Blade(0.34f, 0.04f, 0.06f, 0.36f), -SpoilerSpan / 2, SpoilerSpan / 2));
    wing.Add("Plastic", ExtrudeAcross(Blade(0.16f, 0.025f, 0.03f, 0.47f), -SpoilerSpan / 2 + 0.02f,
                                      SpoilerSpan / 2 - 0.02f));
    EndPlates(wing, SpoilerSpan / 2, 0.3f, 0.24f, 0.4f);
    return m;
}

Model RoofSpoiler() {
    Model m;
    m.root.name = "spoiler3";
    Node& spoiler = m.root.Child("Spoiler");
    // A visor over the rear window, leaning down towards the back, with a fin at each end.
    spoiler.Add("Plastic", ExtrudeAcross({{-0.3f, -0.05f}, {0.06f, 0}, {0.06f, 0.04f}, {-0.3f, -0.02f}},
                                         -SpoilerSpan / 2 + 0.08f, SpoilerSpan / 2 - 0.08f));
    for (float x : {-SpoilerSpan / 2 + 0.08f, SpoilerSpan / 2 - 0.08f})
        spoiler.Add("Plastic", ExtrudeAcross({{-0.3f, -0.06f}, {0.04f, -0.01f}, {-0.26f, 0.06f}}, x - 0.012f,
                                             x + 0.012f));
    return m;
}

} // namespace

std::string SpoilerModelPath(int spoiler) {
    return "spoilers/spoiler" + std::to_string(spoiler);
}

void AddSpoilers(ModelFiles& files) {
    files.push_back({SpoilerModelPath(0), Lip()});
    files.push_back({SpoilerModelPath(1), Wing()});
    files.push_back({SpoilerModelPath(2), HighWing()});
    files.push_back({SpoilerModelPath(3), RoofSpoiler()});
}

} // namespace rw::modeller

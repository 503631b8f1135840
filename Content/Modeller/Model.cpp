#include "Content/Modeller/Model.h"

#include <map>
#include <stdexcept>

namespace rw::modeller {

namespace {

// The palette's part of a Material: it has no name, as that is the key, and no picture. The
// table's rows fill it by position, so the order of the fields matters.
struct Look {
    std::array<double, 4> color;
    double metallic, roughness;
    bool blend = false;
    bool mapped = false;
};

// The palette every model draws from. Paint is glossy, chrome metallic, rubber rough.
const std::map<std::string, Look>& Looks() {
    static const std::map<std::string, Look> looks{
        // cars
        {"CarPaint", {{0.85, 0.12, 0.1, 1}, 0.3, 0.3}},
        {"CarGlass", {{0.12, 0.16, 0.2, 0.7}, 0.0, 0.05, true}},
        {"Chrome", {{0.9, 0.9, 0.92, 1}, 1.0, 0.15}},
        {"Plastic", {{0.06, 0.06, 0.07, 1}, 0.0, 0.7}},
        {"Tyre", {{0.05, 0.05, 0.05, 1}, 0.0, 0.95}},
        {"Rim", {{0.72, 0.73, 0.75, 1}, 0.9, 0.3}},
        {"HeadLamp", {{0.92, 0.93, 0.95, 1}, 0.2, 0.1}},
        {"TailLamp", {{0.7, 0.04, 0.04, 1}, 0.1, 0.2}},
        {"PlateWhite", {{0.95, 0.95, 0.92, 1}, 0.0, 0.5, false, true}},
        {"Sticker", {{1, 1, 1, 0}, 0.0, 0.5, true, true}},
        {"Print", {{1, 1, 1, 0}, 0.0, 0.5, true, true}},
        {"LampBlue", {{0.1, 0.25, 0.95, 1}, 0.0, 0.3}},
        {"PoliceBlue", {{0.08, 0.2, 0.6, 1}, 0.2, 0.4}},
        // road
        {"Asphalt", {{0.22, 0.23, 0.25, 1}, 0.0, 0.9}},
        {"RoadMarking", {{0.95, 0.95, 0.9, 1}, 0.0, 0.7}},
        {"RoadMarkingYellow", {{0.95, 0.78, 0.1, 1}, 0.0, 0.7}},
        {"Kerb", {{0.62, 0.62, 0.6, 1}, 0.0, 0.9}},
        {"Pavement", {{0.5, 0.5, 0.48, 1}, 0.0, 0.9}},
        {"Grass", {{0.33, 0.55, 0.25, 1}, 0.0, 1.0}},
        // signs and street furniture
        {"SignFace", {{1, 1, 1, 1}, 0.0, 0.5}},
        {"SignBack", {{0.6, 0.62, 0.64, 1}, 0.6, 0.5}},
        {"Metal", {{0.55, 0.57, 0.6, 1}, 0.8, 0.4}},
        {"PaintedMetal", {{0.15, 0.17, 0.16, 1}, 0.4, 0.5}},
        {"LampRed", {{0.9, 0.08, 0.05, 1}, 0.0, 0.3}},
        {"LampAmber", {{0.95, 0.55, 0.05, 1}, 0.0, 0.3}},
        {"LampGreen", {{0.08, 0.85, 0.25, 1}, 0.0, 0.3}},
        {"LampWhite", {{0.95, 0.93, 0.85, 1}, 0.0, 0.3}},
        {"StripeRed", {{0.85, 0.1, 0.08, 1}, 0.0, 0.5}},
        {"StripeWhite", {{0.95, 0.95, 0.95, 1}, 0.0, 0.5}},
        {"ConeOrange", {{0.98, 0.42, 0.05, 1}, 0.0, 0.6}},
        {"Barrier", {{0.95, 0.8, 0.1, 1}, 0.0, 0.6}},
        // machines, people, animals
        {"DiggerYellow", {{0.95, 0.7, 0.08, 1}, 0.2, 0.5}},
        {"TrainRed", {{0.7, 0.1, 0.08, 1}, 0.3, 0.4}},
        {"TrainDark", {{0.12, 0.12, 0.14, 1}, 0.5, 0.5}},
        {"Uniform", {{0.1, 0.14, 0.3, 1}, 0.0, 0.8}},
        {"HiVis", {{0.85, 0.95, 0.1, 1}, 0.0, 0.6}},
        {"Skin", {{0.85, 0.65, 0.5, 1}, 0.0, 0.8}},
        {"Denim", {{0.17, 0.26, 0.45, 1}, 0.0, 0.9}},
        {"Jumper", {{0.08, 0.55, 0.55, 1}, 0.0, 0.9}},
        {"Hair", {{0.22, 0.14, 0.08, 1}, 0.0, 0.7}},
        {"Fur", {{0.55, 0.36, 0.2, 1}, 0.0, 1.0}},
        {"Antler", {{0.85, 0.78, 0.62, 1}, 0.0, 0.8}},
        // nature
        {"Rock", {{0.5, 0.48, 0.45, 1}, 0.0, 0.95}},
        {"Bark", {{0.4, 0.27, 0.16, 1}, 0.0, 1.0}},
        {"Leaves", {{0.22, 0.5, 0.2, 1}, 0.0, 0.9}},
        {"Needles", {{0.13, 0.36, 0.2, 1}, 0.0, 0.9}},
        {"Wood", {{0.6, 0.45, 0.28, 1}, 0.0, 0.9}},
        // buildings and stunts
        {"Wall", {{0.86, 0.82, 0.72, 1}, 0.0, 0.9}},
        {"Brick", {{0.62, 0.3, 0.22, 1}, 0.0, 0.95}},
        {"Concrete", {{0.7, 0.68, 0.62, 1}, 0.0, 0.9}},
        {"Roof", {{0.5, 0.2, 0.15, 1}, 0.0, 0.8}},
        {"WindowGlass", {{0.35, 0.5, 0.62, 1}, 0.3, 0.1}},
        {"Window", {{1, 1, 1, 1}, 0.1, 0.3}},
        {"Door", {{0.35, 0.22, 0.14, 1}, 0.0, 0.7}},
        {"Ramp", {{0.85, 0.55, 0.2, 1}, 0.0, 0.6}},
        {"Container", {{0.7, 0.2, 0.12, 1}, 0.4, 0.6}},
        {"Checkpoint", {{0.2, 0.8, 1.0, 0.45}, 0.0, 0.3, true}},
        {"Banner", {{1, 1, 1, 1}, 0.0, 0.6}},
    };
    return looks;
}

} // namespace

Material Palette(const std::string& name) {
    const auto it = Looks().find(name);
    // A misspelt name stops here rather than turning into some default colour.
    if (it == Looks().end()) throw std::invalid_argument("no material named " + name + " in the palette");
    // The picture keeps its default of width 0, which means none; a model that wants one sets it
    // on its own copy and lists that in its materials.
    Material m;
    m.name = name;
    m.color = it->second.color;
    m.metallic = it->second.metallic;
    m.roughness = it->second.roughness;
    m.blend = it->second.blend;
    m.mapped = it->second.mapped;
    return m;
}

Material Palette(const std::string& name, std::array<double, 3> color) {
    Material m = Palette(name);
    // Only red, green and blue are replaced. The alpha stays the palette's, so CarGlass in another
    // colour is still see-through at 0.7.
    m.color = {color[0], color[1], color[2], m.color[3]};
    return m;
}

void Node::Add(const std::string& material, const Mesh& mesh) {
    // As long as parts are added through here, a node has one part for each material, in the order
    // the materials were first used. The writer turns each part into a primitive, so this also
    // keeps the number of primitives down.
    for (Part& part : parts)
        if (part.material == material) {
            // Append shifts the new indices past the vertices already in the part.
            part.mesh.Append(mesh);
            return;
        }
    // Nothing matched, so the mesh is copied in as a new part and the caller's own stays
    // untouched.
    parts.push_back({material, mesh});
}

Node& Node::Child(const std::string& childName, V3 at) {
    // The reference returned points into this vector. Another Child call on the same node may move
    // the elements, so finish with one child before adding its sibling, or look it up again.
    children.push_back({});
    children.back().name = childName;
    children.back().position = at;
    return children.back();
}

std::size_t Node::triangles() const {
    // Counts the node's own parts and then the whole tree below it, so the root gives the model's
    // total. A node with neither adds 0.
    std::size_t n = 0;
    for (const Part& part : parts) n += part.mesh.triangles();
    for (const Node& child : children) n += child.triangles();
    return n;
}

Material Model::MaterialNamed(const std::string& name) const {
    // The model's own entry hides the palette's of the same name, and with two of the same name
    // the first one wins.
    for (const Material& m : materials)
        if (m.name == name) return m;
    return Palette(name);
}

} // namespace rw::modeller

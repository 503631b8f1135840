// A model as the game receives it: a tree of named nodes, each drawing parts of a mesh in named
// materials, and the materials themselves.
#pragma once

#include "Content/Modeller/Geometry.h"
#include "Platform/Backends/PngWriter.h"

#include <array>
#include <string>
#include <vector>

namespace rw::modeller {

// A metallic-roughness material. Lamps are written unlit (black emission): the game lights them.
struct Material {
    std::string name;
    std::array<double, 4> color{1, 1, 1, 1};
    double metallic = 0;
    double roughness = 0.8;
    bool blend = false;  // drawn see-through with the colour's alpha
    bool mapped = false; // its faces carry texture coordinates (a picture, or room for one)
    RgbaImage texture{}; // a picture on the faces (width 0: none)
};

// The shared material of that name (see Content/Models/README.md); an unknown name is an error.
Material Palette(const std::string& name);
// The shared material of that name in another colour (a car's paint, a container's walls).
Material Palette(const std::string& name, std::array<double, 3> color);

struct Part {
    std::string material;
    Mesh mesh;
};

struct Node {
    std::string name;
    V3 position{};
    std::array<double, 4> rotation{0, 0, 0, 1}; // quaternion x, y, z, w
    std::vector<Part> parts;
    std::vector<Node> children;

    // Adds the mesh to this node's part in that material.
    void Add(const std::string& material, const Mesh& mesh);
    // A new child node (an empty one marks a place: a wheel, a spoiler mount).
    Node& Child(const std::string& childName, V3 at = {});
    std::size_t triangles() const;
};

struct Model {
    Node root;
    // Materials of this model that differ from the palette's (pictures, colours); the others come
    // from Palette() by name.
    std::vector<Material> materials;

    Material MaterialNamed(const std::string& name) const;
};

// The model as the bytes of a glTF 2.0 binary file (.glb), the same bytes for the same model.
std::vector<std::uint8_t> EncodeGlb(const Model& model);

} // namespace rw::modeller

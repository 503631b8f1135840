#pragma once

#include "Platform/Math.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// A model read from a glTF 2.0 binary file (.glb): its meshes (each a list of primitives, one
// material each), its materials, the pictures they use and its node tree. Everything is checked on
// reading: no index or offset is negative, every index points inside its table, every accessor inside
// its buffer, every vertex index inside its primitive's vertices, and the node tree is a tree. Reading
// is pure (no engine state), so it may run off the frame loop.
//
// Colours are kept as the engine's materials keep them (Materials.json): in sRGB, as picked by eye.
// glTF's factors are linear; the reader converts them (and the writer back).
//
// Places are kept in the engine's frame, +x to the model's right. A file is in glTF's (right-handed,
// +y up, the model's front towards +z, so +x to its left), as other tools make and show it: the reader
// mirrors x (points, normals, the nodes' places and turns, the corners' order), and the writer back.
struct ModelVertex {
    Vector3 position;
    Vector3 normal{0, 1, 0};
    Vector2 uv;
    // COLOR_0, linear, white when the file has none.
    Color color = Color::white();
};

// Triangles with one material.
struct ModelPrimitive {
    std::vector<ModelVertex> vertices;
    // Three per triangle, each < vertices.size().
    std::vector<std::uint32_t> indices;
    // Into Model::materials, or -1 for the default material.
    int material = -1;
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

// A picture, decoded to 8-bit RGBA, rows from the top.
struct ModelImage {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

struct ModelMaterial {
    enum class Alpha { Opaque, Mask, Blend };
    std::string name;
    // sRGB colour and alpha (glTF baseColorFactor, converted).
    Color baseColor = Color::white();
    float metallic = 1;
    float roughness = 1;
    // sRGB (glTF emissiveFactor, converted); black for none.
    Color emissive = Color::black();
    // Into Model::images, or -1.
    int baseColorImage = -1;
    Alpha alpha = Alpha::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
};

struct ModelNode {
    std::string name;
    Vector3 translation;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    // Into Model::meshes, or -1.
    int mesh = -1;
    // Into Model::nodes.
    std::vector<int> children;
};

class Model {
public:
    // Limits that a file past them is refused for (a phone game's models are far smaller).
    static constexpr std::size_t MaxFileBytes = 64u << 20;
    static constexpr std::size_t MaxVertices = 1u << 21;
    static constexpr int MaxImageSide = 4096;
    static constexpr std::size_t MaxNodeDepth = 64;

    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;
    std::vector<ModelNode> nodes;
    // The top nodes of the file's scene (its default scene, else every node with no parent).
    std::vector<int> roots;

    // Throws ContentError naming `file` and what is wrong: missing, unreadable, not a .glb, damaged.
    static Model Read(const std::filesystem::path& file);
    // The same, from the bytes of a .glb; `file` names it in errors.
    static Model Parse(std::string_view bytes, const std::filesystem::path& file);
    // The model as a .glb (buffers and pictures, as PNG, embedded).
    std::string ToGlb() const;

    // The index of the mesh of that name, else of the mesh of the node of that name, else "#2" is
    // mesh 2; -1 for none.
    int FindMesh(std::string_view name) const;
    // The index of the first node of that name, or -1.
    int FindNode(std::string_view name) const;
    std::size_t triangleCount() const;
};

} // namespace rw

/*
 * Generates the built-in meshes from code, a new copy on each call. BuiltInMesh picks a builder by
 * name, and the builders append to a MeshData through small helpers that add vertices first and
 * then indices counted from where those vertices began. Faces share no vertices, because a vertex
 * carries a single normal and a shared corner would blur the hard edges.
 */
#include "Platform/Backends/Meshes.h"

#include <cmath>

namespace rw {
namespace {

using Vertex = MeshData::Vertex;

// The quad is split along the diagonal from `a` to `c`, so the corners must go round the face in
// order. `normal` is stored as given and must have unit length already.
void AddQuad(MeshData& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (Vector3 p : {a, b, c, d}) mesh.vertices.push_back({p, normal});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
}

// The order of the corners decides which way the normal points: swapping two of them turns it
// round. The three must not lie on one line, or the cross product is zero and gives no direction.
void AddTriangle(MeshData& mesh, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 normal = Vector3::Cross(b - a, c - a).normalized();
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (Vector3 p : {a, b, c}) mesh.vertices.push_back({p, normal});
    for (std::uint32_t i : {0u, 1u, 2u}) mesh.indices.push_back(base + i);
}

// Four corners in order round the face, normal from the corners.
void AddFace(MeshData& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    AddQuad(mesh, a, b, c, d, Vector3::Cross(b - a, c - a).normalized());
}

// Six faces of four vertices, 24 in all. The first face shows the order: b - a is +y and c - a is
// +y+z, whose cross product is +x, out of the box.
MeshData Box() {
    MeshData mesh;
    const float h = 0.5f;
    AddFace(mesh, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});     // +x
    AddFace(mesh, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}); // -x
    AddFace(mesh, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});     // +y
    AddFace(mesh, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}); // -y
    AddFace(mesh, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});     // +z
    AddFace(mesh, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}); // -z
    return mesh;
}

// Three quads and two triangular sides, 8 triangles in all. The slope's normal comes out as (0,
// 0.71, -0.71), up and back towards the low end.
MeshData Ramp() {
    MeshData mesh;
    const float h = 0.5f;
    AddFace(mesh, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}); // bottom
    AddFace(mesh, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});     // the high end
    AddFace(mesh, {-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h});   // the slope
    AddTriangle(mesh, {h, -h, -h}, {h, h, h}, {h, -h, h});
    AddTriangle(mesh, {-h, -h, h}, {-h, h, h}, {-h, -h, -h});
    return mesh;
}

MeshData Plane() {
    MeshData mesh;
    AddQuad(mesh, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, Vector3::up());
    return mesh;
}

// A closed cylinder about the given axis (0 = x, 1 = y), `sides` around.
MeshData Cylinder(float radius, float halfLength, int axis, int sides) {
    MeshData mesh;
    // Puts a length along the axis and two coordinates across it into x, y and z. Any axis but 0
    // is taken as y.
    auto place = [&](float along, float a, float b) {
        return axis == 0 ? Vector3{along, a, b} : Vector3{a, along, b};
    };
    const Vector3 axisDir = axis == 0 ? Vector3::right() : Vector3::up();
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2 * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(sides);
        const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        // The side, smooth shaded.
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        // The normals point straight out from the axis and are of unit length, as cos² + sin² = 1.
        // The next segment repeats them at the shared edge, which hides the facets.
        mesh.vertices.push_back({place(-halfLength, c0 * radius, s0 * radius), place(0, c0, s0)});
        mesh.vertices.push_back({place(halfLength, c0 * radius, s0 * radius), place(0, c0, s0)});
        mesh.vertices.push_back({place(halfLength, c1 * radius, s1 * radius), place(0, c1, s1)});
        mesh.vertices.push_back({place(-halfLength, c1 * radius, s1 * radius), place(0, c1, s1)});
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + k);
        // The two caps.
        for (float end : {-halfLength, halfLength}) {
            // The caps get vertices of their own, so the rim stays sharp. A segment adds 4 + 3 + 3
            // vertices and 4 triangles: 240 and 96 for the 24-sided cylinder.
            const auto cap = static_cast<std::uint32_t>(mesh.vertices.size());
            const Vector3 normal = axisDir * (end > 0 ? 1.0f : -1.0f);
            mesh.vertices.push_back({place(end, 0, 0), normal});
            mesh.vertices.push_back({place(end, c0 * radius, s0 * radius), normal});
            mesh.vertices.push_back({place(end, c1 * radius, s1 * radius), normal});
            for (std::uint32_t k : {0u, 1u, 2u}) mesh.indices.push_back(cap + k);
        }
    }
    return mesh;
}

} // namespace

// Must list the same names as BuiltInMesh. The match is exact, case included.
bool IsBuiltInMesh(std::string_view name) {
    return name == "box" || name == "cylinder" || name == "plane" || name == "ramp" || name == "wheel";
}

MeshData BuiltInMesh(std::string_view name) {
    if (name == "box") return Box();
    if (name == "ramp") return Ramp();
    if (name == "plane") return Plane();
    if (name == "cylinder") return Cylinder(0.5f, 1.0f, 1, 24);
    if (name == "wheel") return Cylinder(0.34f, 0.12f, 0, 20);
    return {};
}

} // namespace rw

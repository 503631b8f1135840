#pragma once

#include "Platform/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace rw {

// A triangle mesh: positions and normals per vertex, three indices per triangle.
struct MeshData {
    struct Vertex {
        Vector3 position;
        Vector3 normal;
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    std::size_t triangleCount() const { return indices.size() / 3; }
};

// The built-in meshes a MeshFilter names, in the object's own space:
//   "box"      a cube of side 1 about the origin
//   "cylinder" radius 0.5 about the y axis, from y = -1 to 1
//   "plane"    10 by 10 in x and z, facing up
//   "ramp"     a wedge in the unit cube: flat on y = -0.5, rising towards +z to y = 0.5
//   "wheel"    a tyre of radius 0.34 and width 0.24 about the x axis (the car's wheels)
// An empty mesh for any other name.
MeshData BuiltInMesh(std::string_view name);
bool IsBuiltInMesh(std::string_view name);

} // namespace rw

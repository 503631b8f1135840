// Triangle meshes for the modeller: points, vertex normals, texture coordinates, and the moves that
// place one mesh inside a model.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace rw::modeller {

constexpr float Pi = 3.14159265358979f;

struct V2 {
    float x = 0, y = 0;
};
struct V3 {
    float x = 0, y = 0, z = 0;
};

inline V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, float s) {
    return {a.x * s, a.y * s};
}
inline V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator-(V3 a) {
    return {-a.x, -a.y, -a.z};
}
inline V3 operator*(V3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(V3 a) {
    return std::sqrt(Dot(a, a));
}
inline V3 Normalized(V3 a) {
    const float l = Length(a);
    return l > 1e-12f ? a * (1.0f / l) : V3{0, 1, 0};
}
inline V3 Lerp(V3 a, V3 b, float t) {
    return a + (b - a) * t;
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// A length for a file, to a tenth of a millimetre: 0.34 rather than the float's 0.3400000035762787.
inline double Tidy(float v) {
    return std::round(static_cast<double>(v) * 1e4) / 1e4;
}

// A rotation and scale (columns are the images of x, y and z) followed by a move.
struct Affine {
    V3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, t{};

    V3 Point(V3 p) const { return x * p.x + y * p.y + z * p.z + t; }
    V3 Direction(V3 d) const { return x * d.x + y * d.y + z * d.z; }

    static Affine Move(V3 by) { return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, by}; }
    static Affine Scale(V3 s) { return {{s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z}, {}}; }
    // Turns by `radians` about the axis, right-handed.
    static Affine RotateX(float radians);
    static Affine RotateY(float radians);
    static Affine RotateZ(float radians);
    // `outer` after `inner`.
    friend Affine operator*(const Affine& outer, const Affine& inner);
};

// Triangles; every vertex has a normal and a texture coordinate (zero where nothing is drawn).
// Triangles wind counter-clockwise seen from outside: (b - a) x (c - a) points out.
struct Mesh {
    std::vector<V3> positions;
    std::vector<V3> normals;
    std::vector<V2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t Vertex(V3 p, V3 n, V2 uv = {});
    // Flat faces; slivers thinner than a tenth of a millimetre are left out.
    void Triangle(V3 a, V3 b, V3 c);
    void Quad(V3 a, V3 b, V3 c, V3 d);
    // A flat simple polygon, counter-clockwise seen from outside, with texture coordinates per point.
    void Polygon(const std::vector<V3>& points, const std::vector<V2>& uvs = {});
    void Append(const Mesh& other);
    void Transform(const Affine& by);
    // Mirrored in x (the other side of a car), windings kept outward.
    Mesh MirroredX() const;
    // Vertices equal in position, normal and texture coordinate become one.
    void Weld();
    std::size_t triangles() const { return indices.size() / 3; }
};

Mesh Transformed(Mesh mesh, const Affine& by);

// Triangles of a simple polygon (either winding) as index triples into `points`, by ear clipping.
std::vector<std::uint32_t> Triangulate(const std::vector<V2>& points);

} // namespace rw::modeller

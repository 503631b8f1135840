#pragma once

#include "Platform/Math.h"

#include <array>

namespace rw {

class Transform;

// A 4x4 matrix stored column by column, as OpenGL reads it.
struct Matrix4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    static Matrix4 Identity() { return {}; }
    // Scales, then rotates, then moves.
    static Matrix4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // A right-handed clip space looking down -z, as OpenGL draws it; `fovY` in degrees.
    static Matrix4 Perspective(float fovY, float aspect, float nearPlane, float farPlane);
    // From the world (x right, y up, z forward) to the eye of a camera at `position` turned by
    // `rotation`: the eye looks down its -z.
    static Matrix4 View(Vector3 position, Quaternion rotation);

    Vector3 MultiplyPoint(Vector3 p) const;
    Matrix4 Inverse() const;
    friend Matrix4 operator*(const Matrix4& a, const Matrix4& b);
};

// The object's placement in the world, its parents' placements included (non-uniform scales too).
Matrix4 LocalToWorld(const Transform& transform);

} // namespace rw

#include "Platform/Backends/RenderMath.h"

#include "Platform/Transform.h"

#include <cmath>

namespace rw {

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.at(r, k) * b.at(k, c);
            out.at(r, c) = sum;
        }
    return out;
}

// The turned and scaled axes become the first three columns and the position the fourth; the list
// below runs column by column.
Matrix4 Matrix4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    const Vector3 x = rotation * Vector3{scale.x, 0, 0};
    const Vector3 y = rotation * Vector3{0, scale.y, 0};
    const Vector3 z = rotation * Vector3{0, 0, scale.z};
    Matrix4 out;
    out.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
    return out;
}

Matrix4 Matrix4::Perspective(float fovY, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
    Matrix4 out;
    // A new matrix is the identity, and a 1 left in the last corner would spoil w, which must be
    // -z alone.
    out.m.fill(0);
    out.at(0, 0) = f / aspect;
    out.at(1, 1) = f;
    // Maps the near plane to -1 and the far one to 1 after the division by w. With planes at 1 and
    // 3 these are -2 and -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3. The planes must differ.
    out.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    out.at(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    out.at(3, 2) = -1;
    return out;
}

Matrix4 Matrix4::View(Vector3 position, Quaternion rotation) {
    // The camera's own axes, then z turned round so that forward is the eye's -z.
    const Quaternion inverse = rotation.inverse();
    // For a camera at (0, 0, -10) without a turn, the world's origin lands at z = 10, and the flip
    // makes it -10, in front of the eye.
    Matrix4 toCamera = TRS(Vector3::zero(), inverse, Vector3::one()) *
                       TRS(-position, Quaternion::identity(), Vector3::one());
    Matrix4 flip;
    flip.at(2, 2) = -1;
    return flip * toCamera;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // With w near zero the point has no finite place, so it comes back undivided.
    return std::fabs(w) > 1e-12f ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
}

// A matrix that can't be inverted gives the identity, which callers can't tell from a real result.
// The right half of `a` starts as the identity and ends as the inverse.
Matrix4 Matrix4::Inverse() const {
    // Gauss-Jordan elimination with partial pivoting.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) a[r][c] = c < 4 ? at(r, c) : (c - 4 == r ? 1.0 : 0.0);
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-12) return Identity();
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
        // Copied first because the loop overwrites this very element; `f` below is copied for the
        // same reason.
        const double d = a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] /= d;
        for (int r = 0; r < 4; ++r)
            if (r != col) {
                const double f = a[r][col];
                for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
            }
    }
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.at(r, c) = static_cast<float>(a[r][c + 4]);
    return out;
}

Matrix4 LocalToWorld(const Transform& transform) {
    Matrix4 local =
        Matrix4::TRS(transform.localPosition(), transform.localRotation(), transform.localScale());
    return transform.parent() ? LocalToWorld(*transform.parent()) * local : local;
}

} // namespace rw

/*
 * Turns outlines, profiles and corner points into triangle meshes. Loft skins a stack of point
 * rings; Lathe makes such rings by turning a profile about the x axis, and Cylinder, Cone and
 * Sphere pose its result with AlongAxis, while BevelBox feeds Loft four rectangles with cut
 * corners. Box and Extrude emit flat faces directly. The order of points alone tells which side is
 * outside, so ring order, profile direction and the use of turns instead of mirrors must be kept.
 */
#include "Content/Modeller/Shapes.h"

namespace rw::modeller {

namespace {

// Crosses the quad's diagonals, not two edges, so the normal survives when one edge shrinks to a
// point, as at a sphere's pole. Ring i + 1 must exist, and on an open ring j must stay below the
// last point.
V3 FaceNormal(const std::vector<std::vector<V3>>& rings, std::size_t i, std::size_t j, bool closed) {
    const std::size_t n = rings[i].size(), k = closed ? (j + 1) % n : j + 1;
    return Normalized(Cross(rings[i + 1][k] - rings[i][j], rings[i + 1][j] - rings[i][k]));
}

} // namespace

Mesh Loft(const std::vector<std::vector<V3>>& rings, bool closed, Shade shade, bool caps) {
    Mesh mesh;
    // A surface needs two rings, and with none the subtraction for rows would wrap round.
    if (rings.size() < 2) return mesh;
    const std::size_t n = rings[0].size(), quads = closed ? n : n - 1;
    const std::size_t rows = rings.size() - 1;
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < quads; ++j) {
            const std::size_t k = (j + 1) % n;
            const V3 a = rings[i][j], b = rings[i][k], c = rings[i + 1][k], d = rings[i + 1][j];
            if (shade == Shade::Flat) {
                mesh.Quad(a, b, c, d);
                continue;
            }
            // A corner's normal sums the faces beside it round the ring, and across rings when smooth.
            auto corner = [&](std::size_t ci, std::size_t cj) {
                V3 sum{};
                // On the first ring ci - 1 wraps to a huge value, so the one test against rows
                // drops the missing row at either end. SmoothAround also drops the row across the
                // ring; the two rows then keep different normals there, which makes the hard edge.
                for (std::size_t qi : {ci - 1, ci}) {
                    if (qi >= rows || (shade == Shade::SmoothAround && qi != i)) continue;
                    for (std::size_t step : {std::size_t{0}, std::size_t{1}}) {
                        std::size_t qj = cj;
                        // Step 0 takes the face before the corner and step 1 the face after it: in
                        // a closed ring of 8, corner 0 sums faces 7 and 0.
                        if (step == 0) {
                            if (cj == 0 && !closed) continue;
                            qj = (cj + n - 1) % n;
                        }
                        // The last point of an open ring has no face after it.
                        if (qj >= quads) continue;
                        sum = sum + FaceNormal(rings, qi, qj, closed);
                    }
                }
                return Normalized(sum);
            };
            const V3 na = corner(i, j), nb = corner(i, k), nc = corner(i + 1, k), nd = corner(i + 1, j);
            auto triangle = [&](V3 p, V3 np, V3 q, V3 nq, V3 r, V3 nr) {
                // Where a ring lies on the axis its points coincide and one half of the quad has
                // no area; dropping it leaves the other half as a fan.
                if (Length(Cross(q - p, r - p)) < 1e-8f) return;
                mesh.indices.insert(mesh.indices.end(),
                                    {mesh.Vertex(p, np), mesh.Vertex(q, nq), mesh.Vertex(r, nr)});
            };
            triangle(a, na, b, nb, c, nc);
            triangle(a, na, c, nc, d, nd);
        }
    }
    if (caps && closed) {
        // Reversed so that this cap faces back against the advance; the last ring's own order
        // already faces along it.
        std::vector<V3> first(rings.front().rbegin(), rings.front().rend());
        mesh.Polygon(first);
        mesh.Polygon(rings.back());
    }
    return mesh;
}

Mesh Lathe(const std::vector<V2>& profile, int segments, Shade shade, bool closedProfile) {
    std::vector<std::vector<V3>> rings;
    // Loft never joins the last ring to the first, so a closed profile repeats its first ring at
    // the end.
    for (std::size_t i = 0; i < profile.size() + (closedProfile ? 1 : 0); ++i) {
        const V2 p = profile[i % profile.size()];
        std::vector<V3> ring;
        for (int j = 0; j < segments; ++j) {
            const float a = 2 * Pi * static_cast<float>(j) / static_cast<float>(segments);
            ring.push_back({p.x, p.y * std::cos(a), p.y * std::sin(a)});
        }
        rings.push_back(std::move(ring));
    }
    // The rings advance along +x only where the profile does; a profile is traced so that its
    // outside lies on the left of the travel in the (x, radius) plane, which the loft's rule gives.
    return Loft(rings, true, shade);
}

Affine AlongAxis(V3 origin, V3 axis) {
    const V3 x = Normalized(axis);
    // Normally y is the part of world up at right angles to the axis. Near vertical that part
    // vanishes, so +z helps instead: an axis of +y gives y = -x and z = +z. Both frames are
    // right-handed and keep faces outward.
    const V3 y = Normalized(std::fabs(x.y) < 0.9f ? Cross(Cross(x, V3{0, 1, 0}), x) : Cross(V3{0, 0, 1}, x));
    return {x, y, Cross(x, y), origin};
}

Mesh Box(V3 lo, V3 hi) {
    Mesh m;
    const V3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                     {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    m.Quad(p[4], p[5], p[6], p[7]); // +z
    m.Quad(p[1], p[0], p[3], p[2]); // -z
    m.Quad(p[5], p[1], p[2], p[6]); // +x
    m.Quad(p[0], p[4], p[7], p[3]); // -x
    m.Quad(p[7], p[6], p[2], p[3]); // +y
    m.Quad(p[0], p[1], p[5], p[4]); // -y
    return m;
}

std::vector<V3> RoundedRect(float halfX, float halfZ, float radius, int cornerSegments, float y) {
    std::vector<V3> ring;
    const float sx[4] = {1, 1, -1, -1}, sz[4] = {1, -1, -1, 1};
    for (int c = 0; c < 4; ++c) {
        // Both ends of a corner are included, giving 4 * (cornerSegments + 1) points, and
        // cornerSegments must be at least 1. A radius of 0 keeps the count by repeating points.
        for (int s = 0; s <= cornerSegments; ++s) {
            const float a =
                (static_cast<float>(c) + static_cast<float>(s) / static_cast<float>(cornerSegments)) * Pi / 2;
            ring.push_back({sx[c] * (halfX - radius) + radius * std::sin(a), y,
                            sz[c] * (halfZ - radius) + radius * std::cos(a)});
        }
    }
    return ring;
}

Mesh BevelBox(V3 centre, V3 size, float bevel) {
    const V3 h = size * 0.5f;
    // Kept just under the smallest half size so the rings cannot cross: a bevel of 0.01 on a side
    // of 0.015 becomes 0.007425.
    const float b = std::fmin(bevel, std::fmin(h.x, std::fmin(h.y, h.z)) * 0.99f);
    // The outer rings have radius 0, so their doubled corners match the 8 points of the cut middle
    // rings and each corner closes with a triangle.
    std::vector<std::vector<V3>> rings{
        RoundedRect(h.x - b, h.z - b, 0, 1, -h.y), RoundedRect(h.x, h.z, b, 1, -h.y + b),
        RoundedRect(h.x, h.z, b, 1, h.y - b), RoundedRect(h.x - b, h.z - b, 0, 1, h.y)};
    return Transformed(Loft(rings, true, Shade::Flat, true), Affine::Move(centre));
}

Mesh Cylinder(V3 a, V3 b, float radius, int segments, Shade shade) {
    const float length = Length(b - a);
    // The profile starts and ends on the axis, so the lathe itself makes the end discs and needs
    // no caps.
    Mesh m = Lathe({{0, 0}, {0, radius}, {length, radius}, {length, 0}}, segments, shade);
    return Transformed(std::move(m), AlongAxis(a, b - a));
}

Mesh Cone(V3 base, float radius, float height, int segments, Shade shade) {
    Mesh m = Lathe({{0, 0}, {0, radius}, {height, 0}}, segments, shade);
    return Transformed(std::move(m), AlongAxis(base, {0, 1, 0}));
}

Mesh Sphere(V3 centre, float radius, int rings, int segments, Shade shade) {
    std::vector<V2> profile;
    for (int i = 0; i <= rings; ++i) {
        const float t = Pi * static_cast<float>(i) / static_cast<float>(rings);
        const bool pole = i == 0 || i == rings; // exactly on the axis, or the poles fray into slivers
        profile.push_back({-radius * std::cos(t), pole ? 0 : radius * std::sin(t)});
    }
    return Transformed(Lathe(profile, segments, shade), AlongAxis(centre, {0, 1, 0}));
}

Mesh Extrude(const std::vector<V2>& outline, float z0, float z1) {
    Mesh m;
    std::vector<V3> front, back;
    for (const V2& p : outline) front.push_back({p.x, p.y, z1});
    for (auto it = outline.rbegin(); it != outline.rend(); ++it) back.push_back({it->x, it->y, z0});
    m.Polygon(front);
    m.Polygon(back);
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const V2 p = outline[i], q = outline[(i + 1) % outline.size()];
        m.Quad({p.x, p.y, z0}, {q.x, q.y, z0}, {q.x, q.y, z1}, {p.x, p.y, z1});
    }
    return m;
}

Mesh ExtrudeAcross(const std::vector<V2>& side, float x0, float x1) {
    // The outline's x becomes z and its extrusion runs along -x: a turn, so nothing is mirrored.
    const Affine across{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {}};
    // Negating and swapping the limits keeps them in order: x0 = -0.7, x1 = 0.5 extrudes z from
    // -0.5 to 0.7, which turns into x from 0.5 to -0.7.
    return Transformed(Extrude(side, -x1, -x0), across);
}

} // namespace rw::modeller

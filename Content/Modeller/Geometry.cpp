/*
 * Grows triangle meshes face by face, moves and joins them, and cuts flat polygons into triangles.
 * The face builders push fresh vertices for their own face, so edges stay hard, and Weld later
 * merges the ones that match exactly. Positions, normals and texture coordinates run in parallel,
 * and indices come in threes that point into them. Winding carries the outward side through the
 * builders, the transforms and the ear clipper, so a step that flips it has to flip it back.
 */
#include "Content/Modeller/Geometry.h"

#include <algorithm>
#include <bit>
#include <map>
#include <tuple>

namespace rw::modeller {

Affine Affine::RotateX(float r) {
    // The braces hold columns, the images of x, y and z: a quarter turn has c = 0 and s = 1, which
    // takes y to z and z to -y.
    const float c = std::cos(r), s = std::sin(r);
    return {{1, 0, 0}, {0, c, s}, {0, -s, c}, {}};
}
Affine Affine::RotateY(float r) {
    // The minus sits in the first column here, unlike in RotateZ: a quarter turn takes z to x and
    // x to -z, which is right-handed about y.
    const float c = std::cos(r), s = std::sin(r);
    return {{c, 0, -s}, {0, 1, 0}, {s, 0, c}, {}};
}
Affine Affine::RotateZ(float r) {
    const float c = std::cos(r), s = std::sin(r);
    return {{c, s, 0}, {-s, c, 0}, {0, 0, 1}, {}};
}
Affine operator*(const Affine& outer, const Affine& inner) {
    // The inner move goes through Point, so it is turned, scaled and then shifted by the outer
    // one; the columns are directions and must not pick up the outer move.
    return {outer.Direction(inner.x), outer.Direction(inner.y), outer.Direction(inner.z),
            outer.Point(inner.t)};
}

std::uint32_t Mesh::Vertex(V3 p, V3 n, V2 uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    // The index is taken after the push, so it names the vertex just added.
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void Mesh::Triangle(V3 a, V3 b, V3 c) {
    const V3 n = Cross(b - a, c - a);
    // The cross product's length is twice the triangle's area, so this drops faces by area, before
    // a normal is taken from a direction that is mostly rounding error.
    if (Length(n) < 1e-8f) return;
    const V3 u = Normalized(n);
    // A braced list is evaluated left to right, so the corners are numbered in the order a, b, c
    // and the same input gives the same mesh.
    indices.insert(indices.end(), {Vertex(a, u), Vertex(b, u), Vertex(c, u)});
}

void Mesh::Quad(V3 a, V3 b, V3 c, V3 d) {
    // One normal for the whole quad (from its diagonals) unless it folds noticeably.
    const V3 n = Cross(c - a, d - b);
    if (Length(n) < 1e-8f) return;
    const V3 u = Normalized(n);
    // The two halves share the diagonal from a to c; each has its own normal to compare with the
    // shared one.
    const V3 n1 = Cross(b - a, c - a), n2 = Cross(c - a, d - a);
    // A cosine above 0.999 allows about 2.5 degrees of fold. A half without area gets Normalized's
    // fallback of straight up, so it mostly fails this test and goes to Triangle, which leaves the
    // empty half out.
    const bool flat = Dot(Normalized(n1), u) > 0.999f && Dot(Normalized(n2), u) > 0.999f;
    if (!flat) {
        Triangle(a, b, c);
        Triangle(a, c, d);
        return;
    }
    const std::uint32_t ia = Vertex(a, u), ib = Vertex(b, u), ic = Vertex(c, u), id = Vertex(d, u);
    // A half without area can still pass as flat when the quad faces straight up, so each half is
    // checked again here.
    if (Length(n1) >= 1e-8f) indices.insert(indices.end(), {ia, ib, ic});
    if (Length(n2) >= 1e-8f) indices.insert(indices.end(), {ia, ic, id});
}

void Mesh::Polygon(const std::vector<V3>& points, const std::vector<V2>& texture) {
    // Newell's normal, then the polygon laid flat in a plane across it and cut into triangles.
    V3 n{};
    // For the unit square (0,0), (1,0), (1,1), (0,1) in the xy plane the sum is (0, 0, 2): twice
    // the area, pointing to where the points run counter-clockwise.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const V3 a = points[i], b = points[(i + 1) % points.size()];
        n = n + V3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
    }
    if (Length(n) < 1e-8f) return;
    const V3 w = Normalized(n);
    // The helper axis switches to x when the normal is close to y, where the cross product would
    // shrink towards zero.
    const V3 u = Normalized(std::fabs(w.y) < 0.9f ? Cross(V3{0, 1, 0}, w) : Cross(V3{1, 0, 0}, w));
    // u, v and w are right-handed, so points counter-clockwise about w stay counter-clockwise in
    // the flat copy.
    const V3 v = Cross(w, u);
    std::vector<V2> flat;
    for (const V3& p : points) flat.push_back({Dot(p, u), Dot(p, v)});
    const auto first = static_cast<std::uint32_t>(positions.size());
    // Vertices go in the order of the points, so Triangulate's indices only need first added. A
    // texture list that is not empty needs an entry for each point.
    for (std::size_t i = 0; i < points.size(); ++i) Vertex(points[i], w, texture.empty() ? V2{} : texture[i]);
    for (std::uint32_t i : Triangulate(flat)) indices.push_back(first + i);
}

void Mesh::Append(const Mesh& other) {
    // Taken before the insert: the other mesh's indices count from its own first vertex and have
    // to be shifted past those already here.
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

void Mesh::Transform(const Affine& by) {
    // Normals go through the inverse transpose: the cofactor matrix over the determinant, whose
    // sign is all that matters once they are normalised. A mirror also turns the windings round.
    const V3 cx = Cross(by.y, by.z), cy = Cross(by.z, by.x), cz = Cross(by.x, by.y);
    const float sign = Dot(cx, by.x) < 0 ? -1.0f : 1.0f;
    for (V3& p : positions) p = by.Point(p);
    for (V3& n : normals) n = Normalized(cx * n.x + cy * n.y + cz * n.z) * sign;
    if (sign < 0)
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
}

Mesh Mesh::MirroredX() const {
    Mesh m = *this;
    m.Transform(Affine::Scale({-1, 1, 1}));
    return m;
}

void Mesh::Weld() {
    using Key = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                           std::uint32_t, std::uint32_t, std::uint32_t>;
    // Keys compare bits, so only exactly equal values merge, with no tolerance. Negative zero is
    // first turned into plain zero, as the two are equal but differ in their bits.
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f == 0.0f ? 0.0f : f); };
    std::map<Key, std::uint32_t> seen;
    Mesh out;
    std::vector<std::uint32_t> remap(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const V3 p = positions[i], n = normals[i];
        const V2 t = uvs[i];
        const Key key{bits(p.x), bits(p.y), bits(p.z), bits(n.x), bits(n.y), bits(n.z), bits(t.x), bits(t.y)};
        // The size before the push is the index Vertex is about to hand out. Vertices keep the
        // order of their first appearance, so the result is repeatable.
        auto [it, fresh] = seen.try_emplace(key, static_cast<std::uint32_t>(out.positions.size()));
        if (fresh) out.Vertex(p, n, t);
        remap[i] = it->second;
    }
    for (std::uint32_t i : indices) out.indices.push_back(remap[i]);
    *this = std::move(out);
}

Mesh Transformed(Mesh mesh, const Affine& by) {
    mesh.Transform(by);
    return mesh;
}

namespace {

float Cross2(V2 a, V2 b, V2 c) {
    // Twice the signed area of a, b, c: positive when c lies to the left of the way from a to b.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool Inside(V2 p, V2 a, V2 b, V2 c) {
    // Holds for a counter-clockwise triangle only; points on an edge count as inside.
    return Cross2(a, b, p) >= 0 && Cross2(b, c, p) >= 0 && Cross2(c, a, p) >= 0;
}

} // namespace

std::vector<std::uint32_t> Triangulate(const std::vector<V2>& points) {
    // The ring holds indices rather than points, so it can be reversed and shortened while the
    // output still refers to the caller's order.
    std::vector<std::uint32_t> ring(points.size());
    for (std::uint32_t i = 0; i < ring.size(); ++i) ring[i] = i;
    float area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const V2 a = points[i], b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // The sum is twice the signed area. The clipping below works on a counter-clockwise ring, so a
    // clockwise one is walked backwards and its triangles are turned round at the end.
    const bool counterClockwise = area > 0;
    if (!counterClockwise) std::reverse(ring.begin(), ring.end());
    std::vector<std::uint32_t> out;
    while (ring.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < ring.size() && !clipped; ++i) {
            const std::uint32_t ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i],
                                ic = ring[(i + 1) % ring.size()];
            const V2 a = points[ia], b = points[ib], c = points[ic];
            const float turn = Cross2(a, b, c);
            // A corner that turns right is a dent in the outline and cannot be an ear.
            if (turn < 0) continue;
            bool empty = true;
            for (std::uint32_t j : ring)
                if (j != ia && j != ib && j != ic && turn > 0 && Inside(points[j], a, b, c)) empty = false;
            if (!empty) continue;
            // A corner on a straight line has turn 0: it leaves the ring without a triangle. A
            // square clips (3, 0, 1) first and leaves (1, 2, 3) for the last step.
            if (turn > 0) out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        // Each pass removes one corner or ends the loop, so it cannot run for ever.
        if (!clipped) break; // not a simple polygon: what is left is dropped
    }
    // Fewer than three points never reach a triangle, so the result is then empty.
    if (ring.size() == 3 && Cross2(points[ring[0]], points[ring[1]], points[ring[2]]) > 0)
        out.insert(out.end(), {ring[0], ring[1], ring[2]});
    if (!counterClockwise)
        for (std::size_t i = 0; i + 2 < out.size(); i += 3) std::swap(out[i + 1], out[i + 2]);
    return out;
}

} // namespace rw::modeller

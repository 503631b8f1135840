#include "Content/Modeller/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rw::modeller;

namespace {

float Area(const std::vector<V2>& p) {
    float twice = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const V2 a = p[i], b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

// Cut into triangles, an outline keeps its area and its winding, whether it is convex or not,
// runs either way round, or has points on a straight edge.
TEST(ModellerGeometryTest, TriangulateCoversTheOutline) {
    const std::vector<std::pair<const char*, std::vector<V2>>> cases{
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"U, a pickup's bed",
         {{0, 0}, {3, 0}, {3, 2}, {2.5f, 2}, {2.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0, 2}}},
        {"points along an edge", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"a point twice", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}},
    };
    for (const auto& [name, outline] : cases) {
        const std::vector<std::uint32_t> triangles = Triangulate(outline);
        ASSERT_EQ(triangles.size() % 3, 0u) << name;
        float covered = 0;
        for (std::size_t i = 0; i < triangles.size(); i += 3) {
            const float a =
                Area({outline[triangles[i]], outline[triangles[i + 1]], outline[triangles[i + 2]]});
            EXPECT_GT(a * Area(outline), 0) << name << ": a triangle wound the other way";
            covered += a;
        }
        EXPECT_NEAR(covered, Area(outline), 1e-5) << name;
    }
}

// A mirrored mesh still faces out: its windings turn round with it, and its normals follow.
TEST(ModellerGeometryTest, MirrorKeepsFacesOutward) {
    Mesh m;
    m.Triangle({0.2f, 0, 0}, {1, 0, 0}, {0.2f, 1, 0}); // faces +z
    m.Triangle({1, 0, 0}, {1, 1, 0}, {1, 0, 1});       // faces +x
    const Mesh mirrored = m.MirroredX();
    for (std::size_t i = 0; i < mirrored.indices.size(); i += 3) {
        const V3 a = mirrored.positions[mirrored.indices[i]], b = mirrored.positions[mirrored.indices[i + 1]],
                 c = mirrored.positions[mirrored.indices[i + 2]];
        const V3 n = mirrored.normals[mirrored.indices[i]];
        EXPECT_GT(Dot(Cross(b - a, c - a), n), 0);
    }
    EXPECT_FLOAT_EQ(mirrored.normals[0].z, 1);  // +z stays +z
    EXPECT_FLOAT_EQ(mirrored.normals[3].x, -1); // +x becomes -x
}

} // namespace

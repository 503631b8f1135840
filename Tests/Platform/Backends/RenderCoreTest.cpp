// The window back end's parts that need no window: built-in meshes, matrices and PNG files.

#include "Platform/Backends/Meshes.h"
#include "Platform/Backends/PngWriter.h"
#include "Platform/Backends/RenderMath.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace rw {
namespace {

// Reads big-endian, the byte order of PNG: 00 00 00 0D gives 13. Widening before the shift keeps a
// high top byte out of an int's sign bit. The caller must make sure that four bytes exist at the
// offset, as the indexing is unchecked.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

void ExpectPointNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(BuiltInMeshes, EveryNamedShapeHasTrianglesWithUnitNormals) {
    for (const char* name : {"box", "cylinder", "plane", "ramp", "wheel"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsBuiltInMesh(name));
        const MeshData mesh = BuiltInMesh(name);
        // The loops below would pass without checking anything on an empty mesh, so the test stops
        // here if there are no triangles.
        ASSERT_GT(mesh.triangleCount(), 0u);
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        for (std::uint32_t index : mesh.indices) EXPECT_LT(index, mesh.vertices.size());
        for (const auto& v : mesh.vertices) EXPECT_NEAR(v.normal.magnitude(), 1.0f, 1e-4f);
    }
    EXPECT_FALSE(IsBuiltInMesh("teapot"));
    EXPECT_EQ(BuiltInMesh("teapot").triangleCount(), 0u);
}

TEST(BuiltInMeshes, TheBoxIsTheUnitCubeWithOutwardFaces) {
    const MeshData box = BuiltInMesh("box");
    EXPECT_EQ(box.triangleCount(), 12u);
    for (const auto& v : box.vertices) {
        // A largest coordinate of 0.5 puts the vertex on the surface of a cube of side 1 centred
        // on the origin.
        EXPECT_FLOAT_EQ(std::max({std::fabs(v.position.x), std::fabs(v.position.y), std::fabs(v.position.z)}),
                        0.5f);
        // With the centre at the origin, a position points outwards: corner (0.5, 0.5, 0.5) with
        // normal (1, 0, 0) gives 0.5, and a flipped normal would give -0.5.
        EXPECT_GT(Vector3::Dot(v.position, v.normal), 0.0f);
    }
}

TEST(RenderMath, PlacementFollowsTheParents) {
    // Scale applies first, then rotation, then translation. The child's origin (0, 0, 1) becomes
    // (0, 0, 2), then (2, 0, 0), then (12, 0, 0); multiplying in the other order would give (10,
    // 0, 1).
    const Matrix4 parent = Matrix4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    const Matrix4 child = Matrix4::TRS({0, 0, 1}, Quaternion::identity(), {1, 1, 1});
    // Forward in the parent is +x in the world once it turns 90 degrees about y, scaled twice.
    ExpectPointNear((parent * child).MultiplyPoint(Vector3::zero()), {12, 0, 0});
    ExpectPointNear((parent.Inverse() * parent).MultiplyPoint({3, 4, 5}), {3, 4, 5});
}

TEST(RenderMath, TheCameraLooksAlongItsForwardAxis) {
    const Matrix4 view = Matrix4::View({0, 2, -10}, Quaternion::identity());
    // Ahead of the camera is the eye's -z.
    ExpectPointNear(view.MultiplyPoint({0, 2, 0}), {0, 0, -10});
    // The rightmost matrix acts first, so points go from world to eye space and then through the
    // projection.
    const Matrix4 clip = Matrix4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000) * view;
    const Vector3 centre = clip.MultiplyPoint({0, 2, 0});
    EXPECT_NEAR(centre.x, 0, 1e-5f);
    EXPECT_NEAR(centre.y, 0, 1e-5f);
    EXPECT_GT(centre.z, -1);
    EXPECT_LT(centre.z, 1);
    // To the right of the camera lands on the right of the picture.
    EXPECT_GT(clip.MultiplyPoint({1, 2, 0}).x, 0);
}

TEST(PngWriter, WritesChunksThatReadBackAsThePicture) {
    RgbaImage image{3, 2, {}};
    // The 24 bytes run from 0 to 230 without wrapping, so each differs and a swapped row or
    // channel would show.
    for (int i = 0; i < 3 * 2 * 4; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i * 10));
    const std::vector<std::uint8_t> png = EncodePng(image);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);

    std::vector<std::uint8_t> packed;
    std::size_t at = 8;
    std::vector<std::string> chunks;
    // A chunk takes at least 12 bytes: four each for length, type and checksum, with the data
    // between the last two.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = ReadU32(png, at);
        const std::string type(png.begin() + static_cast<long>(at) + 4,
                               png.begin() + static_cast<long>(at) + 8);
        chunks.push_back(type);
        // The checksum covers the type and the data but not the length field, hence the start at
        // +4 and the four extra bytes.
        const uLong crc = crc32(0L, png.data() + at + 4, length + 4);
        EXPECT_EQ(ReadU32(png, at + 8 + length), static_cast<std::uint32_t>(crc)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(ReadU32(png, at + 8), 3u);
            EXPECT_EQ(ReadU32(png, at + 12), 2u);
        }
        if (type == "IDAT")
            packed.insert(packed.end(), png.begin() + static_cast<long>(at) + 8,
                          png.begin() + static_cast<long>(at) + 8 + length);
        // The header chunk holds 13 data bytes, so the walk goes from 8 to 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    // Each row is one filter byte and 3 * 4 pixel bytes, 13 in all, so two rows unpack to 26.
    std::vector<std::uint8_t> raw(2 * (1 + 3 * 4));
    // Goes in as the buffer's capacity and comes back as the number of bytes written.
    uLongf rawSize = static_cast<uLongf>(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    for (int y = 0; y < 2; ++y) {
        // Filter 0 leaves a row's bytes as they are, which is why they can be compared directly
        // with the pixels.
        EXPECT_EQ(raw[static_cast<std::size_t>(y) * 13], 0);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(raw[static_cast<std::size_t>(y) * 13 + 1 + static_cast<std::size_t>(i)],
                      image.pixels[static_cast<std::size_t>(y) * 12 + static_cast<std::size_t>(i)]);
    }
}

TEST(PngWriter, RefusesAPictureWithoutPixels) {
    std::string error;
    EXPECT_FALSE(WritePng("unused.png", RgbaImage{}, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace rw

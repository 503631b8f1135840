// Model files (.glb): what is written reads back the same; a damaged or missing file is one clear
// error naming it, never a read out of bounds; a scene object with "model" gets the node tree. PNG
// picture files read with the same decoder.

#include "Platform/Models/ModelFile.h"
#include "Platform/Backends/PngWriter.h"
#include "Platform/ContentError.h"
#include "Platform/ContentFile.h"
#include "Platform/GameObject.h"
#include "Platform/Json.h"
#include "Platform/Models/ModelStore.h"
#include "Platform/Models/PictureFile.h"
#include "Platform/Rendering/MaterialLibrary.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Resources.h"
#include "Platform/SceneManager.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

using namespace rw;
using namespace rw::test;
namespace fs = std::filesystem;

namespace {

// A quad of two triangles in the xz plane, `size` metres a side.
ModelPrimitive Quad(float size, int material, Color color = Color::white()) {
    ModelPrimitive p;
    const float h = size / 2;
    const Vector3 corners[4] = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    // The uv pair is the corner's number in binary, giving (0, 0), (1, 0), (0, 1) and (1, 1), so
    // each corner has a value of its own to compare.
    for (int i = 0; i < 4; ++i)
        p.vertices.push_back(
            {corners[i], {0, 1, 0}, {static_cast<float>(i & 1), static_cast<float>(i >> 1)}, color});
    // The edge from corner 0 to 2 crossed with the edge from 0 to 1 points to +y, so the faces
    // agree with the normal (0, 1, 0).
    p.indices = {0, 2, 1, 0, 3, 2};
    p.material = material;
    return p;
}

// A small car: Car { Body (two parts: paint and glass), Wheel_FL { Hub }, HeadLight_L }.
Model TestCar() {
    Model model;
    // Quad's second argument is an index into model.materials, so the order paint, glass, tyre,
    // lamp below must match these calls.
    ModelMesh body{"Body", {Quad(2, 0), Quad(1, 1, {0.5f, 0.25f, 1, 1})}};
    // Lifts one corner of the glass, so the positions are not all at the same height.
    body.primitives[1].vertices[0].position.y = 0.5f;
    // Nodes name meshes by their place here: Body is 0, Wheel 1, Lamp 2. The mesh Wheel and its
    // node Wheel_FL have different names, which a FindMesh check relies on.
    model.meshes = {body, ModelMesh{"Wheel", {Quad(0.6f, 2)}}, ModelMesh{"Lamp", {Quad(0.2f, 3)}}};
    auto material = [](const char* name, Color color, float metallic, float roughness) {
        ModelMaterial m;
        m.name = name;
        m.baseColor = color;
        m.metallic = metallic;
        m.roughness = roughness;
        return m;
    };
    ModelMaterial paint = material("CarPaint", {0.8f, 0.1f, 0.1f, 1}, 0.4f, 0.3f);
    ModelMaterial glass = material("CarGlass", {0.2f, 0.3f, 0.4f, 0.5f}, 0, 0.05f);
    glass.alpha = ModelMaterial::Alpha::Blend;
    ModelMaterial tyre = material("Tyre", {0.1f, 0.1f, 0.1f, 1}, 0, 0.9f);
    // An index into model.images; the scene test meets it again as the picture cars/test#0.
    tyre.baseColorImage = 0;
    ModelMaterial lamp = material("HeadLamp", {1, 1, 0.9f, 1}, 0, 0.2f);
    lamp.emissive = {1, 0.95f, 0.8f, 1};
    model.materials = {paint, glass, tyre, lamp};
    // Two by two pixels of four bytes each. The last has an alpha of 128, so losing partial alpha
    // on the way would be noticed.
    model.images = {
        ModelImage{"tread", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 128}}};
    // A mesh of -1 means a node that draws nothing, and children are indices into model.nodes.
    auto node = [](const char* name, Vector3 at, int mesh, std::vector<int> children) {
        ModelNode n;
        n.name = name;
        n.translation = at;
        n.mesh = mesh;
        n.children = std::move(children);
        return n;
    };
    // The one node with a turn and an uneven scale, so the round trip covers every part of a
    // placement.
    ModelNode wheel = node("Wheel_FL", {-0.8f, 0.35f, 1.3f}, 1, {3});
    wheel.rotation = Quaternion::Euler(0, 90, 0);
    wheel.scale = {1, 2, 1};
    // The order counts: tests below reach Body as node 1 and Hub as node 3, and roots names Car as
    // node 0.
    model.nodes = {node("Car", {}, -1, {1, 2, 4}), node("Body", {0, 0.9f, 0}, 0, {}), wheel,
                   node("Hub", {0.1f, 0, 0}, -1, {}), node("HeadLight_L", {-0.6f, 0.8f, 2.1f}, 2, {})};
    model.roots = {0};
    return model;
}

// The JSON and binary chunks of a .glb, and back.
struct Glb {
    Json json;
    std::string bin;

    // Expects a well-formed file, such as the output of ToGlb; the lengths it reads are taken as
    // they are.
    static Glb Split(const std::string& bytes) {
        std::uint32_t jsonLength = 0;
        // The file header takes 12 bytes, then come the chunk's length and type at 4 bytes each,
        // so the JSON text begins at 20. The number is read in the machine's byte order, which
        // matches the file on a little-endian machine.
        std::memcpy(&jsonLength, bytes.data() + 12, 4);
        Glb glb{Json::parse(bytes.substr(20, jsonLength)), {}};
        const std::size_t binAt = 20 + jsonLength;
        // A file may end after its JSON; bin then stays empty.
        if (binAt + 8 <= bytes.size()) {
            std::uint32_t binLength = 0;
            std::memcpy(&binLength, bytes.data() + binAt, 4);
            glb.bin = bytes.substr(binAt + 8, binLength);
        }
        return glb;
    }
    // Writes chunk lengths that match the edited contents, so a reader gets past the container and
    // as far as the edit. It leaves the byteLength in the JSON alone; an edit that makes bin
    // longer has to set that itself.
    std::string Join() const {
        std::string text = json.dump();
        while (text.size() % 4) text += ' ';
        // Chunks must end on a multiple of 4. The JSON is filled up with spaces, which do not
        // change its meaning, and the binary with zero bytes.
        std::string data = bin;
        while (data.size() % 4) data += '\0';
        auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
        std::string out =
            "glTF" + u32(2) + u32(0) + u32(static_cast<std::uint32_t>(text.size())) + "JSON" + text;
        // The chunk type ends in a zero byte, which a plain literal would lose when joined to a
        // string.
        if (!data.empty())
            out += u32(static_cast<std::uint32_t>(data.size())) + "BIN" + std::string(1, '\0') + data;
        // The total can be known only now, so the header was given a 0 that is overwritten at
        // offset 8.
        const auto total = static_cast<std::uint32_t>(out.size());
        std::memcpy(out.data() + 8, &total, 4);
        return out;
    }
};

// Material colours are compared with the wide default tolerance, vertex colours with 1e-6.
void ExpectNear(Color a, Color b, float tolerance = 2e-3f) {
    EXPECT_NEAR(a.r, b.r, tolerance);
    EXPECT_NEAR(a.g, b.g, tolerance);
    EXPECT_NEAR(a.b, b.b, tolerance);
    EXPECT_NEAR(a.a, b.a, tolerance);
}

TEST(ModelFileTest, WhatIsWrittenReadsBackTheSame) {
    const Model written = TestCar();
    const Model read = Model::Parse(written.ToGlb(), "car.glb");

    // Asserted and not merely expected, as the loop indexes both models with the same number and
    // would run past the shorter one.
    ASSERT_EQ(read.nodes.size(), written.nodes.size());
    EXPECT_EQ(read.roots, written.roots);
    for (std::size_t i = 0; i < written.nodes.size(); ++i) {
        const ModelNode &a = written.nodes[i], &b = read.nodes[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.mesh, a.mesh);
        EXPECT_EQ(b.children, a.children);
        EXPECT_EQ(b.translation, a.translation);
        // For unit quaternions a dot product of 1 means the same rotation. The same turn with all
        // signs reversed would give -1 and fail here.
        EXPECT_NEAR(Quaternion::Dot(b.rotation, a.rotation), 1, 1e-6);
        EXPECT_EQ(b.scale, a.scale);
    }
    ASSERT_EQ(read.meshes.size(), 3u);
    for (std::size_t m = 0; m < written.meshes.size(); ++m) {
        EXPECT_EQ(read.meshes[m].name, written.meshes[m].name);
        ASSERT_EQ(read.meshes[m].primitives.size(), written.meshes[m].primitives.size());
        for (std::size_t p = 0; p < written.meshes[m].primitives.size(); ++p) {
            const ModelPrimitive &a = written.meshes[m].primitives[p], &b = read.meshes[m].primitives[p];
            EXPECT_EQ(b.material, a.material);
            EXPECT_EQ(b.indices, a.indices);
            ASSERT_EQ(b.vertices.size(), a.vertices.size());
            for (std::size_t v = 0; v < a.vertices.size(); ++v) {
                EXPECT_EQ(b.vertices[v].position, a.vertices[v].position);
                EXPECT_EQ(b.vertices[v].normal, a.vertices[v].normal);
                EXPECT_EQ(b.vertices[v].uv, a.vertices[v].uv);
                ExpectNear(b.vertices[v].color, a.vertices[v].color, 1e-6f);
            }
        }
    }
    EXPECT_EQ(read.meshes[0].primitives.size(), 2u);
    // Two quads in Body and one each in Wheel and Lamp, with two triangles apiece.
    EXPECT_EQ(read.triangleCount(), 8u);

    ASSERT_EQ(read.materials.size(), 4u);
    for (std::size_t i = 0; i < written.materials.size(); ++i) {
        const ModelMaterial &a = written.materials[i], &b = read.materials[i];
        EXPECT_EQ(b.name, a.name);
        ExpectNear(b.baseColor, a.baseColor);
        ExpectNear(b.emissive, a.emissive);
        EXPECT_NEAR(b.metallic, a.metallic, 1e-6);
        EXPECT_NEAR(b.roughness, a.roughness, 1e-6);
        EXPECT_EQ(b.alpha, a.alpha);
        EXPECT_EQ(b.baseColorImage, a.baseColorImage);
    }
    ASSERT_EQ(read.images.size(), 1u);
    EXPECT_EQ(read.images[0].width, 2);
    EXPECT_EQ(read.images[0].height, 2);
    EXPECT_EQ(read.images[0].rgba, written.images[0].rgba);

    EXPECT_EQ(read.FindMesh("Body"), 0);
    EXPECT_EQ(read.FindMesh("Wheel_FL"), 1); // by the node's name
    // A # and a number pick the mesh by its index.
    EXPECT_EQ(read.FindMesh("#2"), 2);
    EXPECT_EQ(read.FindMesh("Nothing"), -1);
}

TEST(ModelFileTest, NodeMatricesAndMissingNormalsAreRead) {
    Glb glb = Glb::Split(TestCar().ToGlb());
    // Body's place as a matrix: turned 90 degrees about y, twice as wide, 3 up (in glTF's frame, whose x
    // is the game's mirrored).
    glb.json["nodes"][1].erase("translation");
    glb.json["nodes"][1].erase("rotation");
    glb.json["nodes"][1].erase("scale");
    glb.json["nodes"][1]["matrix"] = {0, 0, 2, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 3, 0, 1};
    for (auto& primitive : glb.json["meshes"][0]["primitives"]) primitive["attributes"].erase("NORMAL");
    const Model model = Model::Parse(glb.Join(), "matrix.glb");
    const ModelNode& body = model.nodes[1];
    EXPECT_NEAR(body.translation.y, 3, 1e-6);
    EXPECT_NEAR(body.scale.x, 2, 1e-6);
    EXPECT_NEAR(body.scale.y, 1, 1e-6);
    const Vector3 x = body.rotation * Vector3::right();
    EXPECT_NEAR(x.z, -1, 1e-5);
    // Faces wound 0, 2, 1 in the xz plane face up.
    EXPECT_NEAR(model.meshes[0].primitives[0].vertices[0].normal.y, 1, 1e-5);
}

// A model written by hand in glTF's frame, as other tools write one: its front towards +z, so +x is its
// left. A flat triangle facing up lies on its left, and a mirror half a metre ahead on its left is turned
// to face out to that side. In the game, whose +x is the model's right, both are on the model's left.
TEST(ModelFileTest, AModelInGltfsFrameHasItsLeftOnTheGamesLeft) {
    std::ifstream in(fs::path(ROADWISE_TEST_FIXTURES) / "Models/LeftMarker.gltf");
    const Model model = Model::Parse(Glb{Json::parse(in), {}}.Join(), "LeftMarker.gltf");
    ASSERT_EQ(model.meshes.size(), 1u);
    for (const ModelVertex& corner : model.meshes[0].primitives[0].vertices) {
        EXPECT_LT(corner.position.x, 0);
        EXPECT_NEAR(corner.normal.y, 1, 1e-6); // its front still faces up
    }
    const int mirror = model.FindNode("LeftMirror");
    ASSERT_GE(mirror, 0);
    const ModelNode& node = model.nodes[static_cast<std::size_t>(mirror)];
    EXPECT_EQ(node.translation, (Vector3{-0.9f, 1.0f, 0.5f}));
    const Vector3 facing = node.rotation * Vector3::forward();
    EXPECT_NEAR(facing.x, -1, 1e-6);
    EXPECT_NEAR(facing.z, 0, 1e-6);
}

// ---- Damaged files -------------------------------------------------------------------------------

struct BadModel {
    const char* what;
    // A function and not the bytes themselves, so a damaged model is built only when its test
    // runs.
    std::function<std::string()> bytes;
    // Part of the error after the file's name.
    const char* message;
};

// GoogleTest finds this by argument lookup, so it has to stand in the namespace of BadModel;
// without it a failing case would be printed as raw bytes.
void PrintTo(const BadModel& bad, std::ostream* out) {
    *out << bad.what;
}

// Each call starts from a new car, so no case affects another, and Join keeps the chunk lengths
// right; what the reader refuses is therefore the edit.
std::string Edited(const std::function<void(Glb&)>& edit) {
    Glb glb = Glb::Split(TestCar().ToGlb());
    edit(glb);
    return glb.Join();
}

// A PNG with a header and an end but no pixel data, and with 0 as the header's checksum. The error
// about its size must therefore come from the header alone, before anything is decoded.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // PNG numbers go highest byte first: 100000 is 0x000186A0 and becomes 00 01 86 A0.
    auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // 13 is the length of the header data: two sizes of 4 bytes and 5 more bytes. Those 5 need an
    // explicit count, as a string made from the literal alone would end at its first zero byte.
    png += be32(13) + "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
    png += be32(0) + "IEND" + be32(0xAE426082);
    return png;
}

const BadModel badModels[] = {
    {"empty", [] { return std::string(); }, "not a glTF binary model (.glb)"},
    {"garbage", [] { return std::string(3000, '\x5a'); }, "not a glTF binary model (.glb)"},
    {"a text glTF", [] { return std::string(R"({"asset": {"version": "2.0"}})"); },
     "not a glTF binary model"},
    {"version 1", [] { return std::string("glTF\x01\0\0\0\x0c\0\0\0", 12); },
     "glTF version 1 (only 2 is read)"},
    {"truncated in the binary chunk",
     [] {
         const std::string whole = TestCar().ToGlb();
         return whole.substr(0, whole.size() - 100);
     },
     "cut short?"},
    {"truncated in the JSON", [] { return TestCar().ToGlb().substr(0, 40); }, "cut short?"},
    {"a JSON chunk longer than the file",
     [] {
         std::string bytes = TestCar().ToGlb();
         const std::uint32_t huge = 0x7ffffff0;
         std::memcpy(bytes.data() + 12, &huge, 4);
         return bytes;
     },
     "damaged: Invalid glTF binary."},
    {"a JSON chunk that is not JSON",
     [] {
         std::string bytes = TestCar().ToGlb();
         bytes[20] = '[';
         bytes[21] = '{';
         return bytes;
     },
     "damaged:"},
    {"an accessor with a huge count",
     [] { return Edited([](Glb& g) { g.json["accessors"][0]["count"] = 4000000000u; }); },
     "more than a model may have"},
    {"an accessor past its buffer view",
     [] { return Edited([](Glb& g) { g.json["accessors"][0]["count"] = 5000; }); },
     "elements reach past the end of its buffer view"},
    {"an accessor offset past its buffer view",
     [] { return Edited([](Glb& g) { g.json["accessors"][1]["byteOffset"] = 1u << 30; }); },
     "starts past the end of its buffer view"},
    {"an attribute naming an accessor that does not exist",
     [] {
         return Edited([](Glb& g) { g.json["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 999; });
     },
     "accessor 999 does not exist"},
    {"indices naming an accessor that does not exist",
     [] { return Edited([](Glb& g) { g.json["meshes"][1]["primitives"][0]["indices"] = 12345; }); },
     "indices accessor out of bounds"},
    {"a buffer view at a negative offset",
     [] { return Edited([](Glb& g) { g.json["bufferViews"][1]["byteOffset"] = -4; }); },
     "/bufferViews/1/byteOffset: -4 is negative (glTF counts from 0)"},
    {"an accessor at a negative offset",
     [] { return Edited([](Glb& g) { g.json["accessors"][1]["byteOffset"] = -12; }); },
     "/accessors/1/byteOffset: -12 is negative (glTF counts from 0)"},
    {"indices naming accessor -1",
     [] {
         return Edited([](Glb& g) {
             // The wheel's quad cut to its first three vertices, which read as a triangle without indices.
             for (const auto& [name, accessor] : g.json["meshes"][1]["primitives"][0]["attributes"].items())
                 g.json["accessors"][accessor.get<int>()]["count"] = 3;
             g.json["meshes"][1]["primitives"][0]["indices"] = -1;
         });
     },
     "/meshes/1/primitives/0/indices: -1 is negative (glTF counts from 0)"},
    {"a buffer view past its buffer",
     [] { return Edited([](Glb& g) { g.json["bufferViews"][2]["byteOffset"] = 1u << 31; }); },
     "reaches past the end of its buffer"},
    {"a buffer view naming a buffer that does not exist",
     [] { return Edited([](Glb& g) { g.json["bufferViews"][0]["buffer"] = 7; }); },
     "buffer 7 does not exist"},
    {"a buffer longer than the binary chunk",
     [] { return Edited([](Glb& g) { g.json["buffers"][0]["byteLength"] = 1u << 30; }); },
     "damaged: Invalid `byteLength'"},
    {"a buffer in an outside file",
     [] {
         return Edited([](Glb& g) {
             g.json["buffers"].push_back({{"byteLength", 4}, {"uri", "$(touch /tmp/rw)"}});
         });
     },
     "File not found : $(touch /tmp/rw)"},
    {"indices past the vertices",
     [] {
         return Edited([](Glb& g) {
             // The first primitive's indices are the fifth accessor; its first index becomes 70000.
             const Json& accessor = g.json["accessors"][4];
             const Json& view = g.json["bufferViews"][accessor["bufferView"].get<int>()];
             const std::uint32_t far = 70000;
             std::memcpy(g.bin.data() + view.value("byteOffset", 0), &far, 4);
         });
     },
     "index 70000 is past the 4 vertices"},
    {"a broken number of indices", [] { return Edited([](Glb& g) { g.json["accessors"][4]["count"] = 4; }); },
     "not a whole number of triangles"},
    {"positions that are not floats",
     [] { return Edited([](Glb& g) { g.json["accessors"][0]["componentType"] = 5121; }); },
     "expected three floats per vertex"},
    {"normals fewer than the positions",
     [] { return Edited([](Glb& g) { g.json["accessors"][1]["count"] = 2; }); }, "2 values for 4 vertices"},
    {"a primitive of lines",
     [] { return Edited([](Glb& g) { g.json["meshes"][0]["primitives"][0]["mode"] = 1; }); },
     "only triangles are supported"},
    {"a material that does not exist",
     [] { return Edited([](Glb& g) { g.json["meshes"][0]["primitives"][0]["material"] = 40; }); },
     "material 40 does not exist"},
    {"a node naming a mesh that does not exist",
     [] { return Edited([](Glb& g) { g.json["nodes"][1]["mesh"] = 9; }); }, "node 1: mesh 9 does not exist"},
    {"a node child that does not exist",
     [] { return Edited([](Glb& g) { g.json["nodes"][0]["children"].push_back(77); }); },
     "child 77 does not exist"},
    {"a node tree that loops", [] { return Edited([](Glb& g) { g.json["nodes"][3]["children"] = {0}; }); },
     "the node tree loops"},
    {"a node with two parents", [] { return Edited([](Glb& g) { g.json["nodes"][1]["children"] = {3}; }); },
     "node 3 has more than one parent"},
    {"a scene node that does not exist",
     [] { return Edited([](Glb& g) {
              g.json["scenes"][0]["nodes"] = {0, 50};
          }); },
     "scene node 50 does not exist"},
    {"a texture that does not exist",
     [] {
         return Edited(
             [](Glb& g) { g.json["materials"][2]["pbrMetallicRoughness"]["baseColorTexture"]["index"] = 3; });
     },
     "texture 3 does not exist"},
    {"a picture in a buffer view past its buffer",
     [] {
         return Edited([](Glb& g) {
             g.json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 1u << 30}, {"byteLength", 64}});
             g.json["images"][0] = {{"bufferView", g.json["bufferViews"].size() - 1},
                                    {"mimeType", "image/png"}};
         });
     },
     "its buffer view reaches past its buffer"},
    {"a picture claiming to be huge",
     [] {
         return Edited([](Glb& g) {
             const std::string png = PngHeader(100000, 100000);
             while (g.bin.size() % 4) g.bin += '\0';
             g.json["bufferViews"].push_back(
                 {{"buffer", 0}, {"byteOffset", g.bin.size()}, {"byteLength", png.size()}});
             g.bin += png;
             g.json["buffers"][0]["byteLength"] = g.bin.size();
             g.json["images"][0] = {{"bufferView", g.json["bufferViews"].size() - 1},
                                    {"mimeType", "image/png"}};
         });
     },
     "is 100000 by 100000 pixels"},
    {"a picture that is not a PNG",
     [] {
         return Edited([](Glb& g) {
             g.json["images"][0] = {
                 {"uri", "data:image/png;base64,AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}};
         });
     },
     "is not a PNG"},
};

class DamagedModelTest : public ::testing::TestWithParam<BadModel> {};

TEST_P(DamagedModelTest, IsRefusedWithAClearError) {
    const BadModel& bad = GetParam();
    // Built outside the try, so an exception thrown while making the bytes is not taken for the
    // refusal.
    const std::string bytes = bad.bytes();
    try {
        Model::Parse(bytes, "Models/cars/bad.glb");
        ADD_FAILURE() << "read without an error";
    } catch (const ContentError& e) {
        const std::string message = e.what();
        EXPECT_TRUE(message.starts_with("Models/cars/bad.glb: ")) << message;
        EXPECT_NE(message.find(bad.message), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedModelTest, ::testing::ValuesIn(badModels));

// Every cut of a good file, and every single byte of its JSON and binary flipped, is refused or read;
// never a crash (run under a sanitizer, never a read out of bounds).
TEST(ModelFileTest, EveryCutAndFlippedByteIsRefusedOrRead) {
    const std::string whole = TestCar().ToGlb();
    // Cuts lie 7 bytes apart and begin with an empty file. The cut stays below the full size, so
    // at least one byte is lost and the file must be refused.
    for (std::size_t cut = 0; cut < whole.size(); cut += 7) {
        EXPECT_THROW(Model::Parse(whole.substr(0, cut), "cut.glb"), ContentError) << cut;
    }
    std::size_t refused = 0;
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string bytes = whole;
        // The mask is not zero, so the byte always changes: '{' (0x7b) becomes '&' (0x26).
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5d);
        try {
            const Model model = Model::Parse(bytes, "flipped.glb");
            // A flip in a position, say, can leave a readable model. What is accepted must still
            // keep each index below the number of vertices.
            for (const ModelMesh& mesh : model.meshes)
                for (const ModelPrimitive& p : mesh.primitives)
                    for (std::uint32_t index : p.indices) ASSERT_LT(index, p.vertices.size());
        } catch (const ContentError&) {
            ++refused;
        }
    }
    // Keeps the loop from passing when nothing was refused at all.
    EXPECT_GT(refused, 0u);
}

TEST(ModelFileTest, AMissingFileIsAnErrorNamingIt) {
    TempDir dir;
    try {
        Model::Read(dir / "nowhere.glb");
        ADD_FAILURE() << "read a file that is not there";
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "nowhere.glb").string() + ": no such model file");
    }
}

// ---- Scenes drawing models ---------------------------------------------------------------------

void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // Binary mode keeps the bytes as they are, and the temporary stream closes at the end of the
    // statement, so the file is complete when Write returns.
    std::ofstream(file, std::ios::binary) << bytes;
}

// A content folder with a showroom scene: a car drawn from its model, one from a damaged model, one
// from a missing model, and a lone wheel drawn by its MeshFilter.
class ModelSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write(dir_ / "Models/cars/test.glb", TestCar().ToGlb());
        // The first 300 bytes keep the header, so the file is refused as damaged and not as
        // another kind of file.
        Write(dir_ / "Models/cars/broken.glb", TestCar().ToGlb().substr(0, 300));
        // A blue, where the model's own CarPaint is red, so a test can tell which of the two was
        // used.
        Write(dir_ / "Materials.json", R"({"CarPaint": {"color": [0.1, 0.2, 0.9]}})");
        Write(dir_ / "Scenes/BuildOrder.json", R"({"scenes": ["Showroom"]})");
        // Wreck and Wreck2 share one broken model, which lets the test see how often its failure
        // is logged.
        Write(dir_ / "Scenes/Showroom.json", R"({"objects": [
            {"name": "Player", "layer": 8, "model": "cars/test", "position": [0, 0, 5],
             "children": [{"name": "Extra"}]},
            {"name": "Traffic", "model": "cars/test"},
            {"name": "Wreck", "model": "cars/broken"},
            {"name": "Wreck2", "model": "cars/broken"},
            {"name": "Ghost", "model": "cars/missing"},
            {"name": "LoneWheel", "components": [{"type": "MeshFilter", "model": "cars/test", "mesh": "Wheel"},
                                                 {"type": "MeshRenderer", "materials": ["CarPaint"]}]}
        ]})");
    }

    // Outlives an Engine made inside a test, so the folder is there for as long as the engine may
    // read from it.
    TempDir dir_;
};

TEST_F(ModelSceneTest, AnObjectWithAModelGetsItsNodeTreeWithRenderers) {
    LogCapture log;
    ScopedPrefs prefs;
    Engine engine(dir_.path());
    engine.scenes().LoadScene("Showroom");
    engine.scenes().FrameEnd();
    ASSERT_EQ(engine.scenes().activeScene(), "Showroom");

    GameObject* player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    Transform* car = player->transform().Find("Car");
    ASSERT_NE(car, nullptr);
    EXPECT_NE(player->transform().Find("Extra"), nullptr); // its own children too
    Transform* body = car->Find("Body");
    Transform* wheel = car->Find("Wheel_FL");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(wheel, nullptr);
    EXPECT_NE(wheel->Find("Hub"), nullptr);
    EXPECT_NE(car->Find("HeadLight_L"), nullptr);
    EXPECT_EQ(body->gameObject().layer, 8);
    EXPECT_NEAR(body->position().y, 0.9f, 1e-5);
    EXPECT_NEAR(body->position().z, 5, 1e-5);
    EXPECT_NEAR(wheel->localScale().y, 2, 1e-6);
    EXPECT_EQ(wheel->Find("Hub")->gameObject().GetComponent<MeshRenderer>(), nullptr);

    const auto* filter = body->gameObject().GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->model, "cars/test");
    EXPECT_EQ(filter->mesh, "Body");
    auto* renderer = body->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->sharedMaterials.size(), 2u); // one per primitive
    // CarPaint is the library's; CarGlass is the model's own, shared by both cars.
    EXPECT_EQ(renderer->sharedMaterials[0], MaterialLibrary::Current().Find("CarPaint"));
    auto* other =
        GameObject::Find("Traffic")->transform().Find("Car/Body")->gameObject().GetComponent<MeshRenderer>();
    EXPECT_EQ(other->sharedMaterials[1], renderer->sharedMaterials[1]);
    const Material& glass = *renderer->sharedMaterials[1];
    EXPECT_EQ(glass.name, "CarGlass");
    EXPECT_NEAR(glass.color().a, 0.5f, 1e-3);
    EXPECT_NEAR(glass.GetFloat("_Glossiness"), 0.95f, 1e-5);

    auto* lamp = car->Find("HeadLight_L")->gameObject().GetComponent<MeshRenderer>();
    EXPECT_NEAR(lamp->sharedMaterial()->GetColor("_EmissionColor").g, 0.95f, 2e-3);
    // Game code recolours one car: the other keeps its paint.
    renderer->material()->SetColor({0, 1, 0, 1});
    EXPECT_EQ(other->sharedMaterial()->color(), (Color{0.1f, 0.2f, 0.9f, 1}));
    auto* tyre = wheel->gameObject().GetComponent<MeshRenderer>()->sharedMaterial();
    EXPECT_EQ(tyre->mainTexture(), "cars/test#0");
    EXPECT_EQ(engine.resources().models().Picture("cars/test#0")->width, 2);

    // The damaged and the missing models leave their objects empty, one error line each.
    EXPECT_EQ(GameObject::Find("Wreck")->transform().childCount(), 0u);
    EXPECT_EQ(GameObject::Find("Ghost")->transform().childCount(), 0u);
    int brokenLines = 0, missingLines = 0;
    for (const LogEntry& entry : log.entries()) {
        if (entry.level != LogLevel::Error) continue;
        brokenLines +=
            entry.message.find((dir_ / "Models/cars/broken.glb").string() + ": damaged") != std::string::npos;
        missingLines += entry.message.find((dir_ / "Models/cars/missing.glb").string() +
                                           ": no such model file") != std::string::npos;
    }
    EXPECT_EQ(brokenLines, 1);
    EXPECT_EQ(missingLines, 1);

    const auto* lone = GameObject::Find("LoneWheel")->GetComponent<MeshFilter>();
    EXPECT_EQ(lone->model, "cars/test");
    EXPECT_EQ(engine.resources().models().Get("cars/test")->model->FindMesh(lone->mesh), 1);
}

TEST_F(ModelSceneTest, AModelNameThatIsNotAPathIsAContentError) {
    Write(dir_ / "Scenes/Bad.json", R"({"objects": [{"name": "X", "model": "../secrets"}]})");
    Resources templates(dir_ / "Resources");
    try {
        // No engine exists in this test, so the name has to be refused by the reading of the scene
        // file alone. The error points at the field by its path in the JSON.
        ContentFile::Read(dir_ / "Scenes/Bad.json", ContentFile::Kind::Scene, &templates);
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Bad.json: /objects/0/model: expected a model name"),
                  std::string::npos)
            << e.what();
    }
}

TEST(ModelStoreTest, ListsTheModelsUnderItsFolder) {
    TempDir dir;
    Write(dir / "cars/car15.glb", TestCar().ToGlb());
    Write(dir / "props/stop_sign.glb", TestCar().ToGlb());
    Write(dir / "props/readme.txt", "not a model");
    ModelStore store(dir.path());
    // Names are paths below the folder without the extension; the text file is left out.
    EXPECT_EQ(store.List(), (std::vector<std::string>{"cars/car15", "props/stop_sign"}));
    EXPECT_EQ(store.Get("cars/car15"), store.Get("cars/car15")); // read once
    // Names that climb out of the folder, start at the root or have an empty part are refused.
    EXPECT_FALSE(ModelStore::ValidName("../x"));
    EXPECT_FALSE(ModelStore::ValidName("/abs"));
    EXPECT_FALSE(ModelStore::ValidName("a//b"));
    EXPECT_TRUE(ModelStore::ValidName("props/stop_sign"));
}

// ---- Picture files ---------------------------------------------------------------------------

// A PNG file reads as the pictures inside models do; a missing, foreign, oversized or damaged one is
// one error naming it.
TEST(PictureFileTest, ReadsAPngAndRefusesABadOneNamingIt) {
    TempDir dir;
    // Six pixels of four bytes. Two of them have an alpha of 40 and 0, and their colour bytes must
    // come back unchanged all the same.
    const RgbaImage image{3, 2, {255, 0,  0,  255, 0,   255, 0,   255, 0, 0, 255, 255,
                                 10,  20, 30, 40,  250, 250, 250, 0,   1, 2, 3,   255}};
    const std::vector<std::uint8_t> png = EncodePng(image);
    const std::string whole(png.begin(), png.end());
    Write(dir / "good.png", whole);
    const ModelImage read = ReadPicture(dir / "good.png");
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.rgba, image.pixels);

    // The bytes are a std::string because PNG data contains zero bytes. The cut of 20 takes the
    // 12-byte end chunk and 8 bytes of the chunk before it.
    const struct {
        const char* file;
        std::string bytes;
        const char* message;
    } bad[] = {{"missing.png", "", "no such picture file"},
               {"text.png", "a picture, it says", "is not a PNG"},
               {"huge.png", PngHeader(100000, 100000), "is 100000 by 100000 pixels"},
               {"cut.png", whole.substr(0, whole.size() - 20), "damaged"}};
    for (const auto& [file, bytes, message] : bad) {
        // A row without bytes writes no file, so ReadPicture meets a name that is not there.
        if (!bytes.empty()) Write(dir / file, bytes);
        try {
            ReadPicture(dir / file);
            ADD_FAILURE() << file << " read without an error";
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.starts_with((dir / file).string() + ": ")) << what;
            EXPECT_NE(what.find(message), std::string::npos) << what;
        }
    }
}

} // namespace

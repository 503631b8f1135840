#include "Content/Modeller/Catalogue.h"
#include "Platform/Json.h"
#include "Platform/Math.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace rw::modeller;

namespace {

fs::path ModelsFolder() {
    return rw::test::GameContent() / "Models";
}

const rw::catalogue::Catalogue& Cars() {
    static const rw::catalogue::Catalogue cars =
        rw::catalogue::ReadCarCatalogue(rw::test::GameContent() / "Cars");
    return cars;
}

const ModelFiles& Described() {
    static const ModelFiles files = AllModels(Cars());
    return files;
}

// Parses a .glb held in memory. The function returns a value, and gtest's ASSERT macros need a
// void function, so a failed parse is recorded with EXPECT and the model is returned as the loader
// left it.
tinygltf::Model Load(const std::string& bytes, const std::string& what) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    const bool loaded = loader.LoadBinaryFromMemory(&model, &error, &warning,
                                                    reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    static_cast<unsigned int>(bytes.size()));
    EXPECT_TRUE(loaded) << what << ": " << error;
    // A warning from tinygltf fails the test just as an error does, even when the model loaded.
    EXPECT_EQ(warning, "") << what;
    return model;
}

// Node names depth first, children after their parent, as "parent/child".
void Names(const Node& node, const std::string& above, std::vector<std::string>& out) {
    // The parent goes in before its children, so a root "Car" with a child "Body" gives "Car",
    // then "Car/Body". The order of siblings shows in the result, and a reordering counts as a
    // difference.
    out.push_back(above + node.name);
    for (const Node& child : node.children) Names(child, above + node.name + "/", out);
}
// glTF keeps its nodes in one flat array with children given as indices, so this overload recurses
// by index. It must visit in the same order as the one above, since the two lists are compared
// element by element.
void Names(const tinygltf::Model& model, int index, const std::string& above, std::vector<std::string>& out) {
    const tinygltf::Node& node = model.nodes[index];
    out.push_back(above + node.name);
    for (int child : node.children) Names(model, child, above + node.name + "/", out);
}

// A node with parts counts as one mesh however many parts it has; its parts' materials go into a
// set, so repeats collapse. Both outputs accumulate across the recursion, so the caller starts
// them at zero and empty.
void Described(const Node& node, int& meshes, std::set<std::string>& materials) {
    if (!node.parts.empty()) ++meshes;
    for (const Part& part : node.parts) materials.insert(part.material);
    for (const Node& child : node.children) Described(child, meshes, materials);
}

// Finds an accessor's first element by adding the view's offset and the accessor's own offset to
// the buffer's start. T must match the accessor's component type. No stride is applied, so callers
// step through tightly packed values, and the pointer is valid only while the model lives.
template <class T> const T* Items(const tinygltf::Model& model, int accessor) {
    const tinygltf::Accessor& a = model.accessors[accessor];
    const tinygltf::BufferView& view = model.bufferViews[a.bufferView];
    return reinterpret_cast<const T*>(model.buffers[view.buffer].data.data() + view.byteOffset +
                                      a.byteOffset);
}

// Gives indices as 32-bit values whichever width the file uses, so callers need no second code
// path. A component type other than unsigned short is read as 32-bit.
std::vector<std::uint32_t> Indices(const tinygltf::Model& model, int accessor) {
    const tinygltf::Accessor& a = model.accessors[accessor];
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
        const auto* p = Items<std::uint16_t>(model, accessor);
        // Pointers do not convert to integers, so the braces select the vector's iterator-range
        // constructor, which widens each 16-bit index as it copies it.
        return {p, p + a.count};
    }
    const auto* p = Items<std::uint32_t>(model, accessor);
    return {p, p + a.count};
}

// The committed models, and the catalogue, are what the modeller makes of its descriptions today,
// byte for byte; nothing else lies among them.
TEST(ModelsTest, CommittedModelsAreCurrent) {
    std::set<fs::path> described;
    for (const ModelFile& f : Described()) {
        const fs::path committed = ModelsFolder() / (f.path + ".glb");
        described.insert(committed);
        const std::vector<std::uint8_t> bytes = EncodeGlb(f.model);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), rw::ReadTextFile(committed))
            << committed << " is out of date: run `cmake --build build --target models`";
    }
    EXPECT_EQ(CarsCatalogueJson(Cars()), rw::ReadTextFile(ModelsFolder() / "cars.json"))
        << "cars.json is out of date: run `cmake --build build --target models`";
    for (const auto& entry : fs::recursive_directory_iterator(ModelsFolder()))
        if (entry.path().extension() == ".glb") {
            EXPECT_TRUE(described.contains(entry.path())) << entry.path() << " is described nowhere";
        }
}

// Every committed file loads through tinygltf into the node tree, meshes and materials its
// description has, and its geometry is sound: normals everywhere, indices in range, finite points,
// triangles wound the way their normals face, pictures where a material has one.
TEST(ModelsTest, FilesLoadAsDescribed) {
    for (const ModelFile& f : Described()) {
        SCOPED_TRACE(f.path);
        const tinygltf::Model gltf = Load(rw::ReadTextFile(ModelsFolder() / (f.path + ".glb")), f.path);
        // These two are ASSERTs because the code below indexes scenes[0].nodes[0]. A single root
        // node is also what lets the tree compare with the one root of the description.
        ASSERT_EQ(gltf.scenes.size(), 1u);
        ASSERT_EQ(gltf.scenes[0].nodes.size(), 1u);
        std::vector<std::string> expected, found;
        Names(f.model.root, "", expected);
        Names(gltf, gltf.scenes[0].nodes[0], "", found);
        EXPECT_EQ(found, expected);
        int meshes = 0;
        std::set<std::string> materials, loadedMaterials;
        Described(f.model.root, meshes, materials);
        // One glTF mesh is expected for each described node that has parts; the parts themselves
        // become primitives inside it.
        EXPECT_EQ(static_cast<int>(gltf.meshes.size()), meshes);
        for (const tinygltf::Material& m : gltf.materials) {
            loadedMaterials.insert(m.name);
            EXPECT_EQ(m.emissiveFactor, (std::vector<double>{0, 0, 0})) << m.name;
            // tinygltf leaves this index at -1 when a material has no picture. Otherwise it leads
            // through the texture to an image, whose width is above zero only once the picture has
            // been decoded.
            const int texture = m.pbrMetallicRoughness.baseColorTexture.index;
            if (texture >= 0) {
                EXPECT_GT(gltf.images[gltf.textures[texture].source].width, 0) << m.name;
            }
        }
        EXPECT_EQ(loadedMaterials, materials);
        std::size_t backwards = 0, triangles = 0;
        for (const tinygltf::Mesh& mesh : gltf.meshes)
            for (const tinygltf::Primitive& p : mesh.primitives) {
                ASSERT_TRUE(p.attributes.contains("NORMAL")) << mesh.name;
                // glTF requires the attributes of a primitive to have equal counts, so the count
                // of POSITION bounds the normals too.
                const int count = static_cast<int>(gltf.accessors[p.attributes.at("POSITION")].count);
                const auto* points = Items<float>(gltf, p.attributes.at("POSITION"));
                const auto* normals = Items<float>(gltf, p.attributes.at("NORMAL"));
                for (int i = 0; i < count * 3; ++i) ASSERT_TRUE(std::isfinite(points[i])) << mesh.name;
                const std::vector<std::uint32_t> indices = Indices(gltf, p.indices);
                ASSERT_EQ(indices.size() % 3, 0u);
                for (std::size_t i = 0; i < indices.size(); i += 3) {
                    // The three corner normals are summed, not averaged: only the sign of the
                    // later dot product matters, and dividing by three would not change it.
                    V3 corner[3], normal{};
                    for (int k = 0; k < 3; ++k) {
                        // The range check comes before the index is used in pointer arithmetic,
                        // and as an ASSERT it ends the test there.
                        ASSERT_LT(indices[i + k], static_cast<std::uint32_t>(count)) << mesh.name;
                        const float* q = points + indices[i + k] * 3;
                        const float* n = normals + indices[i + k] * 3;
                        corner[k] = {q[0], q[1], q[2]};
                        normal = normal + V3{n[0], n[1], n[2]};
                    }
                    ++triangles;
                    // Corners (0,0,0), (1,0,0), (0,1,0) have the cross product (0,0,1); with three
                    // normals of (0,0,1) the dot product is 3, so the winding agrees. Swapping two
                    // corners gives -3. A triangle without area gives 0 and is counted as
                    // backwards too.
                    if (Dot(Cross(corner[1] - corner[0], corner[2] - corner[0]), normal) <= 0) ++backwards;
                }
            }
        EXPECT_EQ(backwards, 0u) << "of " << triangles << " triangles";
        EXPECT_EQ(triangles, f.model.root.triangles());
    }
}

// Looks at direct children only and returns the first with that name, or null. The pointer leads
// into gltf.nodes, so the model must outlive it.
const tinygltf::Node* Child(const tinygltf::Model& gltf, const tinygltf::Node& node,
                            const std::string& name) {
    for (int child : node.children)
        if (gltf.nodes[child].name == name) return &gltf.nodes[child];
    return nullptr;
}

// Reads the first primitive only. The node must have a mesh, since a node without one has the
// index -1.
std::string MaterialOf(const tinygltf::Model& gltf, const tinygltf::Node& node) {
    return gltf.materials[gltf.meshes[node.mesh].primitives[0].material].name;
}

// Each catalogue car has the parts the game looks up by name, in their materials, its wheel
// places where cars.json says, and the size and triangle count of a car.
TEST(ModelsTest, CarsHaveTheirParts) {
    const nlohmann::json catalogue = nlohmann::json::parse(rw::ReadTextFile(ModelsFolder() / "cars.json"));
    const std::vector<std::pair<std::string, std::string>> lamps{
        {"HeadLight_L", "HeadLamp"}, {"HeadLight_R", "HeadLamp"}, {"TailLight_L", "TailLamp"},
        {"TailLight_R", "TailLamp"}, {"Windows", "CarGlass"},     {"Body", "CarPaint"},
        {"Plate", "PlateWhite"},     {"StickerSpot", "Sticker"},  {"PrintSpot", "Print"}};
    for (const nlohmann::json& car : catalogue["cars"]) {
        const std::string file = car["file"];
        SCOPED_TRACE(file);
        const tinygltf::Model gltf = Load(rw::ReadTextFile(ModelsFolder() / file), file);
        const tinygltf::Node& root = gltf.nodes[gltf.scenes[0].nodes[0]];
        for (const auto& [node, material] : lamps) {
            const tinygltf::Node* part = Child(gltf, root, node);
            ASSERT_NE(part, nullptr) << node;
            EXPECT_EQ(MaterialOf(gltf, *part), material) << node;
        }
        for (const char* name : {"Mirror_L", "Mirror_R", "SpoilerMount"})
            EXPECT_NE(Child(gltf, root, name), nullptr) << name;
        for (const auto& [name, at] : car["wheels"].items()) {
            const tinygltf::Node* wheel = Child(gltf, root, name);
            ASSERT_NE(wheel, nullptr) << name;
            EXPECT_EQ(wheel->mesh, -1);
            // The file is in glTF's frame, whose x is the game's mirrored.
            const std::vector<double> inFile{rw::Mathf::Mirrored(at[0].get<double>()), at[1], at[2]};
            EXPECT_EQ(wheel->translation, inFile) << name;
            EXPECT_EQ(at[1].get<double>(), car["wheelRadius"].get<double>()) << name; // on the ground
            EXPECT_EQ(at[0].get<double>() < 0, name.back() == 'L') << name << ": the left is -x";
        }
        const tinygltf::Node* body = Child(gltf, root, "Body");
        std::vector<double> lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
        for (const tinygltf::Primitive& p : gltf.meshes[body->mesh].primitives) {
            const tinygltf::Accessor& points = gltf.accessors[p.attributes.at("POSITION")];
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], points.minValues[k]);
                hi[k] = std::max(hi[k], points.maxValues[k]);
            }
        }
        const double length = hi[2] - lo[2], width = hi[0] - lo[0];
        EXPECT_NEAR(length, car["length"].get<double>(), 0.01);
        EXPECT_GT(length, 3.3);
        EXPECT_LT(length, 5.4);
        EXPECT_LT(width, 2.1);
        EXPECT_GT(hi[1], 1.0);
        EXPECT_LT(hi[1], 2.1);
        EXPECT_GT(lo[1], 0.1); // clear of the ground
    }
    for (const ModelFile& f : Described())
        if (f.path.starts_with("cars/")) {
            EXPECT_GT(f.model.root.triangles(), 1000u) << f.path;
            EXPECT_LT(f.model.root.triangles(), 3000u) << f.path;
        }
}

// A car's windows are panes meeting edge to edge: where two meet they share their corners, so no
// seam opens between them for the body under the glass to show through.
TEST(ModelsTest, WindowPanesMeetWithoutSeams) {
    for (const ModelFile& f : Described()) {
        if (!f.path.starts_with("cars/")) continue;
        const auto windows = std::find_if(f.model.root.children.begin(), f.model.root.children.end(),
                                          [](const Node& n) { return n.name == "Windows"; });
        ASSERT_NE(windows, f.model.root.children.end()) << f.path;
        std::vector<V3> corners;
        for (const Part& part : windows->parts)
            corners.insert(corners.end(), part.mesh.positions.begin(), part.mesh.positions.end());
        // Corners nearly but not quite together, each pair once.
        std::size_t seams = 0;
        for (std::size_t i = 0; i < corners.size(); ++i)
            for (std::size_t j = i + 1; j < corners.size(); ++j) {
                const float apart = Length(corners[i] - corners[j]);
                if (apart > 0 && apart < 0.01f) ++seams;
            }
        EXPECT_EQ(seams, 0u) << f.path;
    }
}

// The garage's catalogue: at least twenty cars, indexed from 0, with names players can tell apart,
// each car's model and rim among the committed files, and the first-run car free.
TEST(ModelsTest, CatalogueListsTheCars) {
    // The array is copied out of the parsed document, which is a temporary and gone after this
    // statement.
    const nlohmann::json cars = nlohmann::json::parse(rw::ReadTextFile(ModelsFolder() / "cars.json"))["cars"];
    ASSERT_GE(cars.size(), 20u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        // Position and index must agree, which lets a car be reached by subscript, as the last
        // check here does.
        EXPECT_EQ(cars[i]["index"], i);
        const std::string name = cars[i]["name"];
        EXPECT_FALSE(name.empty());
        // insert() reports false in second when the name is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        EXPECT_TRUE(fs::exists(ModelsFolder() / cars[i]["file"].get<std::string>())) << cars[i]["file"];
        EXPECT_TRUE(fs::exists(ModelsFolder() / cars[i]["rim"].get<std::string>())) << cars[i]["rim"];
        EXPECT_GE(cars[i]["price"].get<int>(), 0);
    }
    // The ASSERT of at least twenty cars keeps this subscript in range.
    EXPECT_EQ(cars[15]["price"], 0);
}

// The lamps the game lights are separate nodes in the materials it looks for.
TEST(ModelsTest, LampsAreSeparateNodes) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"props/traffic_light", "Head/LampRed", "LampRed"},
        {"props/traffic_light", "Head/LampAmber", "LampAmber"},
        {"props/traffic_light", "Head/LampGreen", "LampGreen"},
        {"traffic/police", "LightBar/LightBar_Blue", "LampBlue"},
        {"traffic/police", "LightBar/LightBar_Red", "LampRed"},
        {"props/street_lamp", "Bulb", "LampWhite"},
        {"props/railway_barrier", "Lamps/LampRed_L", "LampRed"},
    };
    for (const auto& [file, path, material] : cases) {
        const tinygltf::Model gltf = Load(rw::ReadTextFile(ModelsFolder() / (file + ".glb")), file);
        const tinygltf::Node* node = &gltf.nodes[gltf.scenes[0].nodes[0]];
        std::stringstream steps(path);
        // Takes one name per round: "Head/LampRed" goes from the root to Head and then to LampRed,
        // while "Bulb" takes one step. Testing node first ends the walk at a missing name, before
        // Child would dereference null.
        for (std::string step; node && std::getline(steps, step, '/');) node = Child(gltf, *node, step);
        ASSERT_NE(node, nullptr) << file << " " << path;
        EXPECT_EQ(MaterialOf(gltf, *node), material) << file << " " << path;
    }
}

} // namespace

namespace {

// Every building's windows carry the modeller's picture of their frame, glazing bars and glass, and
// its brick and concrete walls and its roofs are drawn with a surface of their own (brick courses,
// concrete slabs, roof tiles), not a flat colour.
TEST(ModelsTest, BuildingsHaveFramedWindowsAndTexturedWallsAndRoofs) {
    const nlohmann::json library =
        nlohmann::json::parse(rw::ReadTextFile(rw::test::GameContent() / "Materials.json"));
    for (const char* building : {"house_a", "house_b", "house_c", "block_a", "block_b", "block_c"}) {
        const std::string file = std::string("buildings/") + building;
        const tinygltf::Model gltf = Load(rw::ReadTextFile(ModelsFolder() / (file + ".glb")), file);
        std::set<std::string> materials;
        for (const tinygltf::Material& material : gltf.materials) {
            materials.insert(material.name);
            if (material.name == "Window") {
                EXPECT_GE(material.pbrMetallicRoughness.baseColorTexture.index, 0) << file;
            }
        }
        EXPECT_TRUE(materials.count("Window")) << file;
        for (const char* surface : {"Brick", "Concrete", "Roof"})
            if (materials.count(surface)) {
                EXPECT_TRUE(library.contains(surface) && library[surface].contains("textures"))
                    << file << " " << surface;
            }
    }
}

} // namespace

// Writes a model as a glTF 2.0 binary file through tinygltf: one buffer holding every mesh and
// picture, one glTF mesh per node with parts, one primitive per part. The model is made in the game's
// frame (+x to its right); the file is in glTF's (right-handed, +y up, the front towards +z, so +x to
// its left), as every other tool reads it: x is mirrored, exactly (a sign, Mathf::Mirrored), so that the
// game's reader, mirroring it back, gets the same numbers.

#include "Content/Modeller/Model.h"
#include "Platform/Math.h"

#include <tiny_gltf.h>

#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace rw::modeller {

namespace {

// glTF takes the OpenGL numbers for buffer view targets and for sampler settings.
constexpr int ArrayBuffer = 34962, ElementArrayBuffer = 34963;
constexpr int Linear = 9729, ClampToEdge = 33071;

class Writer {
public:
    // Buffer 0 exists from the start because AddView appends to it without checking.
    explicit Writer(const Model& model) : model_(model) { gltf_.buffers.emplace_back(); }

    tinygltf::Model Build() {
        gltf_.asset.version = "2.0";
        gltf_.asset.generator = "roadwise_model";
        tinygltf::Scene scene;
        // This one call walks the whole tree and pulls in the meshes, materials and pictures it
        // meets.
        scene.nodes.push_back(AddNode(model_.root));
        gltf_.scenes.push_back(scene);
        gltf_.defaultScene = 0;
        return std::move(gltf_);
    }

private:
    int AddView(const void* bytes, std::size_t size, int target) {
        auto& data = gltf_.buffers[0].data;
        tinygltf::BufferView view;
        view.buffer = 0;
        // The offset is read before the bytes go in, so it marks where this view starts.
        view.byteOffset = data.size();
        view.byteLength = size;
        view.target = target;
        const auto* p = static_cast<const unsigned char*>(bytes);
        data.insert(data.end(), p, p + size);
        // Pads the buffer to a multiple of four so that the next view starts aligned for floats
        // and 32-bit indices. Three 16-bit indices take 6 bytes and (6 + 3) / 4 * 4 gives 8; the
        // view's own length stays 6.
        data.resize((data.size() + 3) / 4 * 4, 0);
        gltf_.bufferViews.push_back(view);
        return static_cast<int>(gltf_.bufferViews.size() - 1);
    }

    // Copies the items as they lie in memory, so T has to be plain packed floats that match the
    // type: V3 for VEC3, V2 for VEC2.
    template <class T> int AddAccessor(const std::vector<T>& items, int type, int target) {
        tinygltf::Accessor accessor;
        accessor.bufferView = AddView(items.data(), items.size() * sizeof(T), target);
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        accessor.count = items.size();
        accessor.type = type;
        gltf_.accessors.push_back(accessor);
        return static_cast<int>(gltf_.accessors.size() - 1);
    }

    int AddPositions(const std::vector<V3>& points) {
        const int index = AddAccessor(points, TINYGLTF_TYPE_VEC3, ArrayBuffer);
        // Reads the first point, so the list must not be empty; AddMesh skips parts without
        // triangles before it gets here. glTF demands these bounds for positions.
        V3 lo = points[0], hi = points[0];
        for (const V3& p : points) {
            lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
            hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
        }
        gltf_.accessors[index].minValues = {lo.x, lo.y, lo.z};
        gltf_.accessors[index].maxValues = {hi.x, hi.y, hi.z};
        return index;
    }

    int AddIndices(const std::vector<std::uint32_t>& indices, std::size_t vertices) {
        tinygltf::Accessor accessor;
        // With 65535 vertices the highest index is 65534, which keeps clear of 65535, a value glTF
        // does not allow as a 16-bit index. One vertex more and the indices take four bytes each.
        if (vertices <= 0xFFFF) {
            const std::vector<std::uint16_t> small(indices.begin(), indices.end());
            accessor.bufferView = AddView(small.data(), small.size() * 2, ElementArrayBuffer);
            accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        } else {
            accessor.bufferView = AddView(indices.data(), indices.size() * 4, ElementArrayBuffer);
            accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        }
        accessor.count = indices.size();
        accessor.type = TINYGLTF_TYPE_SCALAR;
        gltf_.accessors.push_back(accessor);
        return static_cast<int>(gltf_.accessors.size() - 1);
    }

    int AddTexture(const RgbaImage& picture) {
        // The picture travels inside the buffer as a PNG, so the image names a view and a MIME
        // type instead of a file.
        const std::vector<std::uint8_t> png = EncodePng(picture);
        tinygltf::Image image;
        image.mimeType = "image/png";
        // Target 0 stands for none: the view holds neither vertices nor indices.
        image.bufferView = AddView(png.data(), png.size(), 0);
        gltf_.images.push_back(image);
        // The first picture makes the sampler and later ones share it as index 0. Clamping keeps
        // the opposite edge of a picture from bleeding in at its border.
        if (gltf_.samplers.empty()) {
            tinygltf::Sampler sampler;
            sampler.magFilter = Linear;
            sampler.minFilter = Linear;
            sampler.wrapS = ClampToEdge;
            sampler.wrapT = ClampToEdge;
            gltf_.samplers.push_back(sampler);
        }
        tinygltf::Texture texture;
        texture.source = static_cast<int>(gltf_.images.size() - 1);
        texture.sampler = 0;
        gltf_.textures.push_back(texture);
        return static_cast<int>(gltf_.textures.size() - 1);
    }

    int MaterialIndex(const std::string& name) {
        // A material is written the first time a part asks for it and reused after that, so ones
        // that no drawn part uses stay out of the file.
        if (const auto it = materials_.find(name); it != materials_.end()) return it->second;
        // Throws for a name that is neither in the model nor in the palette.
        const Material m = model_.MaterialNamed(name);
        tinygltf::Material out;
        out.name = m.name;
        // The palette is written as the eye sees it (sRGB); glTF keeps colour factors in linear light.
        out.pbrMetallicRoughness.baseColorFactor = {Mathf::SrgbToLinear(m.color[0]),
                                                    Mathf::SrgbToLinear(m.color[1]),
                                                    Mathf::SrgbToLinear(m.color[2]), m.color[3]};
        out.pbrMetallicRoughness.metallicFactor = m.metallic;
        out.pbrMetallicRoughness.roughnessFactor = m.roughness;
        out.emissiveFactor = {0, 0, 0};
        out.alphaMode = m.blend ? "BLEND" : "OPAQUE";
        if (m.texture.width > 0) out.pbrMetallicRoughness.baseColorTexture.index = AddTexture(m.texture);
        gltf_.materials.push_back(out);
        // Read after the push, so it is the index of the material just added.
        const int index = static_cast<int>(gltf_.materials.size() - 1);
        materials_[name] = index;
        return index;
    }

    int AddMesh(const Node& node) {
        tinygltf::Mesh mesh;
        mesh.name = node.name;
        for (const Part& part : node.parts) {
            Mesh welded = part.mesh;
            welded.Weld();
            if (welded.indices.empty()) continue;
            InGltfFrame(welded);
            tinygltf::Primitive primitive;
            primitive.mode = TINYGLTF_MODE_TRIANGLES;
            primitive.material = MaterialIndex(part.material);
            primitive.attributes["POSITION"] = AddPositions(welded.positions);
            primitive.attributes["NORMAL"] = AddAccessor(welded.normals, TINYGLTF_TYPE_VEC3, ArrayBuffer);
            if (const Material m = model_.MaterialNamed(part.material); m.mapped || m.texture.width > 0)
                primitive.attributes["TEXCOORD_0"] = AddAccessor(welded.uvs, TINYGLTF_TYPE_VEC2, ArrayBuffer);
            primitive.indices = AddIndices(welded.indices, welded.positions.size());
            mesh.primitives.push_back(primitive);
        }
        gltf_.meshes.push_back(mesh);
        return static_cast<int>(gltf_.meshes.size() - 1);
    }

    // Each corner's x the other way, and each triangle's corners in the other order so that its front
    // stays the side it faces.
    static void InGltfFrame(Mesh& mesh) {
        for (V3& p : mesh.positions) p.x = Mathf::Mirrored(p.x);
        for (V3& n : mesh.normals) n.x = Mathf::Mirrored(n.x);
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
            std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
    }

    int AddNode(const Node& node) {
        const int index = static_cast<int>(gltf_.nodes.size());
        gltf_.nodes.emplace_back();
        tinygltf::Node out;
        out.name = node.name;
        if (node.position.x != 0 || node.position.y != 0 || node.position.z != 0)
            out.translation = {Mathf::Mirrored(Tidy(node.position.x)), Tidy(node.position.y),
                               Tidy(node.position.z)};
        // A turn seen in the mirror: about the mirrored axis, the other way.
        if (node.rotation != std::array<double, 4>{0, 0, 0, 1})
            out.rotation = {node.rotation[0], Mathf::Mirrored(node.rotation[1]),
                            Mathf::Mirrored(node.rotation[2]), node.rotation[3]};
        if (!node.parts.empty()) out.mesh = AddMesh(node);
        for (const Node& child : node.children) out.children.push_back(AddNode(child));
        gltf_.nodes[index] = out;
        return index;
    }

    const Model& model_;
    tinygltf::Model gltf_;
    // Index in the glTF list of each material written so far, by name.
    std::map<std::string, int> materials_;
};

} // namespace

std::vector<std::uint8_t> EncodeGlb(const Model& model) {
    tinygltf::Model gltf = Writer(model).Build();
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    // The flags ask for no pretty printing and for the binary container.
    if (!writer.WriteGltfSceneToStream(&gltf, out, false, true))
        throw std::runtime_error("tinygltf could not write " + model.root.name);
    const std::string bytes = out.str();
    return {bytes.begin(), bytes.end()};
}

} // namespace rw::modeller

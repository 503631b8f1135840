#include "Platform/Models/ModelFile.h"

#include "Platform/ContentError.h"
#include "Platform/Json.h"
#include "Platform/Models/PictureFile.h"

#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

namespace rw {
namespace {

using U64 = std::uint64_t;

bool Finite(double v) {
    return std::isfinite(v);
}

// ---- Refusing everything outside the file -------------------------------------------------------

// A .glb carries everything; a model that names other files (or asks for a path to be expanded by
// the shell, as tinygltf's default does) is refused.
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string NoExpand(const std::string& path, void*) {
    return path;
}
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    // Messages add up in err, one to a line; Parse later drops the last line break and turns the
    // others into semicolons.
    if (err) *err += "the model names an outside file '" + path + "'; a .glb must embed everything\n";
    return false;
}
bool NoWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing files is not allowed\n";
    return false;
}

// Decodes embedded PNG pictures only, after checking their size from the header, so that a picture
// claiming a huge size is refused before anything is allocated for it.
// `user` is the model being read: tinygltf 2.7 hands over a picture's buffer view without checking
// that it lies inside its buffer, so that is checked here before a byte of it is read.
bool LoadPicture(tinygltf::Image* image, const int index, std::string* err, std::string* warn, int w, int h,
                 const unsigned char* bytes, int size, void* user) {
    if (user) {
        const auto* gltf = static_cast<const tinygltf::Model*>(user);
        const auto begin = reinterpret_cast<std::uintptr_t>(bytes);
        bool inside = false;
        for (const tinygltf::Buffer& buffer : gltf->buffers) {
            const auto from = reinterpret_cast<std::uintptr_t>(buffer.data.data());
            // The range is tested by subtraction: once begin is known to be at or before the
            // buffer's end, the bytes left there are end - begin, and no sum with size can wrap
            // round.
            if (!buffer.data.empty() && size >= 0 && begin >= from && begin <= from + buffer.data.size() &&
                static_cast<std::size_t>(size) <= from + buffer.data.size() - begin)
                inside = true;
        }
        // A picture from a data URI lives in a buffer of its own, outside the model's buffers.
        if (!inside && image->bufferView >= 0) {
            if (err)
                *err += "picture " + std::to_string(index) + ": its buffer view reaches past its buffer\n";
            return false;
        }
    }
    if (const std::string problem = PngHeaderProblem(bytes, size < 0 ? 0 : static_cast<std::size_t>(size));
        !problem.empty()) {
        if (err)
            *err += "picture " + std::to_string(index) + " " + problem + " (models embed PNG pictures)\n";
        return false;
    }
    // The last argument is null on purpose: LoadImageData takes it for a pointer to its own
    // options, and user points to a model. Without options it expands the picture to four
    // channels.
    return tinygltf::LoadImageData(image, index, err, warn, w, h, bytes, size, nullptr);
}

// ---- Numbers that count from 0 ----------------------------------------------------------------

// The members of a glTF file that hold an index into one of its tables, or an offset, length or count:
// whole numbers from 0 up. tinygltf reads a negative index as "none" and a negative offset as 0, so a
// file that gives one would load as something other than it says. Below "attributes" and "targets"
// every member is the index of an accessor, whatever its name.
bool CountsFromZero(std::string_view key) {
    static constexpr std::string_view keys[] = {
        "attributes", "buffer", "bufferView", "byteLength", "byteOffset", "byteStride", "camera",
        "children",   "count",  "index",      "indices",    "input",      "joints",     "inverseBindMatrices",
        "material",   "mesh",   "node",       "nodes",      "output",     "sampler",    "scene",
        "skeleton",   "skin",   "source",     "targets",    "texCoord"};
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// A member's name as a step of a JSON pointer in an error line: control characters shown as '?'.
std::string PointerStep(const std::string& name) {
    std::string step = "/" + name;
    for (char& c : step)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return step;
}

// Refuses a negative number under a member that counts from 0 (`key`, the nearest member above it),
// anywhere in the glTF JSON `value` (standing at `at`) but in extras and extensions, which are not
// glTF's own.
void RefuseNegativeCounts(const Json& value, const std::string& key, const std::string& at,
                          const std::filesystem::path& file) {
    if (value.is_number() && value.get<double>() < 0 && CountsFromZero(key))
        ThrowContentError(file, at + ": " + value.dump() + " is negative (glTF counts from 0)");
    if (value.is_array())
        for (std::size_t i = 0; i < value.size(); ++i)
            RefuseNegativeCounts(value[i], key, at + "/" + std::to_string(i), file);
    if (value.is_object())
        for (const auto& [member, below] : value.items())
            if (member != "extras" && member != "extensions")
                RefuseNegativeCounts(below, key == "attributes" || key == "targets" ? key : member,
                                     at + PointerStep(member), file);
}

// ---- Accessors ---------------------------------------------------------------------------------

int ComponentBytes(int type) {
    // Bytes of one number, not of a whole element. Types not listed, such as 64-bit floats, give
    // 0, which Accessor takes as unsupported.
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

// Numbers in one element. Matrices give 0 and so are refused by Accessor; ToGlb uses it as well,
// to get from a list of floats to a count of elements.
int ComponentCount(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    default:
        return 0;
    }
}

// One accessor's values as numbers (normalized integers to 0..1 or -1..1), checked to lie inside its
// buffer view and buffer.
class Accessor {
public:
    // The checks build on each other: each index is proved before it is used, and each size before
    // the arithmetic that rests on it. The model has to outlive the Accessor, which keeps a
    // pointer into its buffer.
    Accessor(const tinygltf::Model& gltf, int index, const std::string& what,
             const std::filesystem::path& file)
        : what_(what) {
        if (index < 0 || static_cast<std::size_t>(index) >= gltf.accessors.size())
            ThrowContentError(file, what + ": accessor " + std::to_string(index) +
                                        " does not exist (the file has " +
                                        std::to_string(gltf.accessors.size()) + ")");
        const tinygltf::Accessor& a = gltf.accessors[static_cast<std::size_t>(index)];
        const std::string at = what + " (accessor " + std::to_string(index) + ")";
        if (a.sparse.isSparse) ThrowContentError(file, at + ": sparse accessors are not supported");
        componentType_ = a.componentType;
        components_ = ComponentCount(a.type);
        const int bytes = ComponentBytes(a.componentType);
        if (components_ == 0 || bytes == 0) ThrowContentError(file, at + ": unsupported element type");
        normalized_ = a.normalized;
        count_ = a.count;
        // With no elements, count_ - 1 below would wrap round to the largest number.
        if (count_ == 0) ThrowContentError(file, at + ": no elements");
        // Together with the stride limit of 252 this bounds the product that gives needed.
        if (count_ > 3 * Model::MaxVertices)
            ThrowContentError(file,
                              at + ": " + std::to_string(count_) + " elements, more than a model may have");
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= gltf.bufferViews.size())
            ThrowContentError(file, at + ": buffer view " + std::to_string(a.bufferView) + " does not exist");
        const tinygltf::BufferView& view = gltf.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= gltf.buffers.size())
            ThrowContentError(file, at + ": buffer " + std::to_string(view.buffer) + " does not exist");
        const std::vector<unsigned char>& data = gltf.buffers[static_cast<std::size_t>(view.buffer)].data;
        const U64 viewOffset = view.byteOffset, viewLength = view.byteLength;
        // Compared by subtraction, since offset + length could wrap round for huge values and seem
        // to fit. The first test keeps the subtraction from going below 0.
        if (viewOffset > data.size() || viewLength > data.size() - viewOffset)
            ThrowContentError(file, at + ": its buffer view reaches past the end of its buffer");
        elementBytes_ = static_cast<U64>(bytes) * static_cast<U64>(components_);
        // A stride of 0 means the elements are packed: three floats then lie 12 bytes apart.
        stride_ = view.byteStride ? static_cast<U64>(view.byteStride) : elementBytes_;
        if (stride_ < elementBytes_ || stride_ > 252)
            ThrowContentError(file,
                              at + ": byte stride " + std::to_string(stride_) + " does not fit its elements");
        const U64 offset = a.byteOffset;
        if (offset > viewLength) ThrowContentError(file, at + ": starts past the end of its buffer view");
        // The last element needs just its own bytes, not a whole stride: three positions of 12
        // bytes at a stride of 16 need 16 * 2 + 12 = 44 bytes, not 48.
        const U64 needed = stride_ * (count_ - 1) + elementBytes_;
        if (needed > viewLength - offset)
            ThrowContentError(file, at + ": " + std::to_string(count_) +
                                        " elements reach past the end of its buffer view");
        base_ = data.data() + viewOffset + offset;
    }

    std::size_t count() const { return static_cast<std::size_t>(count_); }
    int components() const { return components_; }
    int componentType() const { return componentType_; }

    // Neither argument is checked: element must be below count() and component below components(),
    // the range the constructor has proved to lie inside the buffer. Floats come out as they are,
    // NaN and infinity included, so callers test them with Finite.
    double Get(std::size_t element, int component) const {
        const unsigned char* p =
            base_ + stride_ * element +
            static_cast<U64>(component) * static_cast<U64>(ComponentBytes(componentType_));
        switch (componentType_) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float v;
            // Copied bytewise, because the file's offsets and stride need not leave the value
            // aligned for a float.
            std::memcpy(&v, p, 4);
            return v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return normalized_ ? v / 4294967295.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized_ ? v / 65535.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t v;
            std::memcpy(&v, p, 2);
            // The lowest value lies one step past -1: -32768 / 32767 is about -1.00003 and is held
            // at -1.
            return normalized_ ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized_ ? *p / 255.0 : *p;
        default: {
            const auto v = static_cast<std::int8_t>(*p);
            return normalized_ ? std::max(v / 127.0, -1.0) : v;
        }
        }
    }
    // An integer index (unsigned types only).
    std::uint64_t Index(std::size_t element) const {
        const unsigned char* p = base_ + stride_ * element;
        switch (componentType_) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        // Unsigned bytes end up here, and so would other types; ReadPrimitive therefore checks the
        // component type before it calls this.
        default:
            return *p;
        }
    }

private:
    std::string what_;
    int componentType_ = 0;
    int components_ = 0;
    bool normalized_ = false;
    U64 count_ = 0, elementBytes_ = 0, stride_ = 0;
    const unsigned char* base_ = nullptr;
};

// ---- Conversions ------------------------------------------------------------------------------

Color SrgbColor(const std::vector<double>& linear, const std::string& what, const std::filesystem::path& file,
                float alpha = 1) {
    if (linear.size() < 3) ThrowContentError(file, what + ": expected 3 or 4 numbers");
    for (double v : linear)
        if (!Finite(v)) ThrowContentError(file, what + ": not a number");
    // Clamped to 0..1 first, so light stronger than 1 is cut off. 0.5 in the file becomes about
    // 0.735 here.
    auto channel = [](double v) { return Mathf::LinearToSrgb(static_cast<float>(std::clamp(v, 0.0, 1.0))); };
    // Alpha is a share, not light, and skips the curve.
    return {channel(linear[0]), channel(linear[1]), channel(linear[2]),
            linear.size() > 3 ? static_cast<float>(std::clamp(linear[3], 0.0, 1.0)) : alpha};
}

// The way back from SrgbColor: 0.735 becomes about 0.5 again. withAlpha chooses between the four
// numbers of a base colour and the three of an emissive one.
std::vector<double> LinearColor(Color c, bool withAlpha) {
    std::vector<double> out{Mathf::SrgbToLinear(c.r), Mathf::SrgbToLinear(c.g), Mathf::SrgbToLinear(c.b)};
    if (withAlpha) out.push_back(c.a);
    return out;
}

// glTF's frame is right-handed, +y up, with a model's front towards +z: its +x is the model's left. The
// engine's +x is the model's right. Mirroring x takes one frame to the other and back: the points and
// normals, the nodes' places and turns (a turn mirrored is the turn about the mirrored axis the other
// way), and the order of each triangle's corners, so that the side it shows stays its front.
void MirrorSides(Model& model) {
    for (ModelMesh& mesh : model.meshes)
        for (ModelPrimitive& primitive : mesh.primitives) {
            for (ModelVertex& vertex : primitive.vertices) {
                vertex.position.x = Mathf::Mirrored(vertex.position.x);
                vertex.normal.x = Mathf::Mirrored(vertex.normal.x);
            }
            for (std::size_t t = 0; t + 2 < primitive.indices.size(); t += 3)
                std::swap(primitive.indices[t + 1], primitive.indices[t + 2]);
        }
    for (ModelNode& node : model.nodes) {
        node.translation.x = Mathf::Mirrored(node.translation.x);
        node.rotation.y = Mathf::Mirrored(node.rotation.y);
        node.rotation.z = Mathf::Mirrored(node.rotation.z);
    }
}

// Gives translation, rotation and scale whichever way the file states them: three lists of
// numbers, or a matrix that is taken apart. The mesh and child indices are copied unchecked; Parse
// tests the mesh and CheckTree the children.
ModelNode ReadNode(const tinygltf::Node& n, std::size_t index, const std::filesystem::path& file) {
    const std::string at = "node " + std::to_string(index);
    ModelNode node;
    node.name = n.name.empty() ? "Node" + std::to_string(index) : n.name;
    node.mesh = n.mesh;
    for (const std::vector<double>* values : {&n.translation, &n.rotation, &n.scale, &n.matrix})
        for (double v : *values)
            if (!Finite(v)) ThrowContentError(file, at + ": a transform number is not finite");
    // Sixteen numbers, column by column: the first three columns are the turned and scaled axes,
    // the fourth the translation.
    if (n.matrix.size() == 16) {
        const auto& m = n.matrix;
        auto column = [&](int c) {
            return Vector3{static_cast<float>(m[c * 4]), static_cast<float>(m[c * 4 + 1]),
                           static_cast<float>(m[c * 4 + 2])};
        };
        Vector3 x = column(0), y = column(1), z = column(2);
        node.translation = column(3);
        node.scale = {x.magnitude(), y.magnitude(), z.magnitude()};
        // Each axis is divided by its length below, which a flattened one would turn into
        // infinities or NaN.
        if (node.scale.x < 1e-12f || node.scale.y < 1e-12f || node.scale.z < 1e-12f)
            ThrowContentError(file, at + ": its matrix flattens it");
        // A negative triple product means the matrix mirrors, which no rotation can do, so the
        // mirroring goes into the x scale. With x = (-2, 0, 0) and the other axes plain, the scale
        // is (-2, 1, 1) and x / scale.x is (1, 0, 0): no rotation is left over.
        if (Vector3::Dot(Vector3::Cross(x, y), z) < 0) node.scale.x = -node.scale.x;
        node.rotation = Quaternion::FromAxes(x / node.scale.x, y / node.scale.y, z / node.scale.z);
    } else if (!n.matrix.empty()) {
        ThrowContentError(file, at + ": a matrix needs 16 numbers");
    }
    // A list that is absent leaves what node holds already; one that is present wins over the
    // matrix.
    if (n.translation.size() == 3)
        node.translation = {static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                            static_cast<float>(n.translation[2])};
    else if (!n.translation.empty())
        ThrowContentError(file, at + ": a translation needs 3 numbers");
    if (n.rotation.size() == 4) {
        node.rotation = Quaternion{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                                   static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])};
        // Tested before normalized(), which would quietly turn a zero quaternion into the
        // identity.
        if (Quaternion::Dot(node.rotation, node.rotation) < 1e-12f)
            ThrowContentError(file, at + ": a zero rotation");
        node.rotation = node.rotation.normalized();
    } else if (!n.rotation.empty()) {
        ThrowContentError(file, at + ": a rotation needs 4 numbers");
    }
    if (n.scale.size() == 3)
        node.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                      static_cast<float>(n.scale[2])};
    else if (!n.scale.empty())
        ThrowContentError(file, at + ": a scale needs 3 numbers");
    for (int child : n.children) node.children.push_back(child);
    return node;
}

// Turns one triangle list into vertices and indices that stand on their own, with each index below
// the vertex count and normals filled in. Positions and indices must be right or the model is
// refused; a normal, texture coordinate or colour that is not finite is replaced by a plain value.
// vertexBudget is what is left for the whole model and shrinks with each call.
ModelPrimitive ReadPrimitive(const tinygltf::Model& gltf, const tinygltf::Primitive& p, const std::string& at,
                             std::size_t& vertexBudget, const std::filesystem::path& file) {
    // -1 stands for a mode the file leaves out, which glTF defines as triangles.
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES)
        ThrowContentError(file, at + ": only triangles are supported (mode " + std::to_string(p.mode) + ")");
    if (p.material < -1 || p.material >= static_cast<int>(gltf.materials.size()))
        ThrowContentError(file, at + ": material " + std::to_string(p.material) + " does not exist");
    auto attribute = [&](const char* name) -> int {
        const auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    ModelPrimitive primitive;
    primitive.material = p.material;
    if (attribute("POSITION") < 0) ThrowContentError(file, at + ": no POSITION");
    const Accessor positions(gltf, attribute("POSITION"), at + " POSITION", file);
    if (positions.components() != 3 || positions.componentType() != TINYGLTF_COMPONENT_TYPE_FLOAT)
        ThrowContentError(file, at + " POSITION: expected three floats per vertex");
    const std::size_t n = positions.count();
    // Tested before the vertices are allocated, against what earlier primitives left over, and
    // before the subtraction, as the unsigned budget would wrap round.
    if (n > vertexBudget)
        ThrowContentError(file, at + ": more than " + std::to_string(Model::MaxVertices) +
                                    " vertices in the model");
    vertexBudget -= n;
    primitive.vertices.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vector3 v{static_cast<float>(positions.Get(i, 0)), static_cast<float>(positions.Get(i, 1)),
                  static_cast<float>(positions.Get(i, 2))};
        // A single NaN here would spread into the summed face normals below, so it is refused, not
        // replaced.
        if (!Finite(v.x) || !Finite(v.y) || !Finite(v.z))
            ThrowContentError(file, at + " POSITION: not a number");
        primitive.vertices[i].position = v;
    }
    // Fetches an attribute a model may leave out. Its count must equal the number of positions, as
    // the loops below read it at every vertex index. The component type is free: Get turns bytes
    // and shorts into numbers as well.
    auto optional = [&](const char* name, int minComponents, int maxComponents) -> std::optional<Accessor> {
        if (attribute(name) < 0) return std::nullopt;
        Accessor a(gltf, attribute(name), at + " " + name, file);
        if (a.count() != n)
            ThrowContentError(file, at + " " + name + ": " + std::to_string(a.count()) + " values for " +
                                        std::to_string(n) + " vertices");
        if (a.components() < minComponents || a.components() > maxComponents)
            ThrowContentError(file, at + " " + name + ": wrong number of components");
        return a;
    };
    bool haveNormals = false;
    if (auto normals = optional("NORMAL", 3, 3)) {
        haveNormals = true;
        for (std::size_t i = 0; i < n; ++i) {
            const Vector3 v{static_cast<float>(normals->Get(i, 0)), static_cast<float>(normals->Get(i, 1)),
                            static_cast<float>(normals->Get(i, 2))};
            primitive.vertices[i].normal = Finite(v.x) && Finite(v.y) && Finite(v.z) ? v : Vector3::up();
        }
    }
    if (auto uvs = optional("TEXCOORD_0", 2, 2))
        for (std::size_t i = 0; i < n; ++i) {
            const float u = static_cast<float>(uvs->Get(i, 0)), v = static_cast<float>(uvs->Get(i, 1));
            primitive.vertices[i].uv = {Finite(u) ? u : 0, Finite(v) ? v : 0};
        }
    if (auto colors = optional("COLOR_0", 3, 4))
        for (std::size_t i = 0; i < n; ++i) {
            float c[4] = {1, 1, 1, 1};
            // With three components the loop stops before c[3], which stays 1: opaque.
            for (int k = 0; k < colors->components(); ++k) {
                const double v = colors->Get(i, k);
                // Vertex colours are just clamped, not put through the sRGB curve that material
                // colours go through.
                c[k] = Finite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 1.0f;
            }
            primitive.vertices[i].color = {c[0], c[1], c[2], c[3]};
        }

    if (p.indices >= 0) {
        const Accessor indices(gltf, p.indices, at + " indices", file);
        if (indices.components() != 1 || (indices.componentType() != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                          indices.componentType() != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                          indices.componentType() != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
            ThrowContentError(file, at + " indices: expected unsigned integers");
        if (indices.count() % 3 != 0)
            ThrowContentError(file, at + " indices: not a whole number of triangles");
        primitive.indices.resize(indices.count());
        for (std::size_t i = 0; i < indices.count(); ++i) {
            const std::uint64_t index = indices.Index(i);
            // This bound lets the normals below use an index without testing it again.
            if (index >= n)
                ThrowContentError(file, at + " indices: index " + std::to_string(index) + " is past the " +
                                            std::to_string(n) + " vertices");
            primitive.indices[i] = static_cast<std::uint32_t>(index);
        }
    } else {
        // Without indices each run of three vertices is a triangle, written out as 0, 1, 2, 3 and
        // so on, so that the code after this knows one form only.
        if (n % 3 != 0) ThrowContentError(file, at + ": not a whole number of triangles");
        primitive.indices.resize(n);
        for (std::size_t i = 0; i < n; ++i) primitive.indices[i] = static_cast<std::uint32_t>(i);
    }
    if (!haveNormals) {
        // Smooth normals from the faces around each vertex.
        std::vector<Vector3> sum(n);
        for (std::size_t t = 0; t + 2 < primitive.indices.size(); t += 3) {
            const std::uint32_t a = primitive.indices[t], b = primitive.indices[t + 1],
                                c = primitive.indices[t + 2];
            // The cross product is as long as twice the face's area and is not normalized, so
            // large faces weigh more: a right triangle with legs of 1 adds length 1, one with legs
            // of 2 adds 4.
            const Vector3 face =
                Vector3::Cross(primitive.vertices[b].position - primitive.vertices[a].position,
                               primitive.vertices[c].position - primitive.vertices[a].position);
            sum[a] += face, sum[b] += face, sum[c] += face;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Vector3 normal = sum[i].normalized();
            // Vertices in no face, or between faces that cancel out, have a zero sum and get up
            // instead.
            primitive.vertices[i].normal = normal == Vector3::zero() ? Vector3::up() : normal;
        }
    }
    return primitive;
}

ModelMaterial ReadMaterial(const tinygltf::Model& gltf, const tinygltf::Material& m, std::size_t index,
                           const std::filesystem::path& file) {
    const std::string at = "material " + std::to_string(index);
    ModelMaterial material;
    material.name = m.name.empty() ? "Material" + std::to_string(index) : m.name;
    const auto& pbr = m.pbrMetallicRoughness;
    material.baseColor = SrgbColor(pbr.baseColorFactor, at + " baseColorFactor", file);
    // NaN would pass through std::clamp unchanged, so this test has to come first.
    if (!Finite(pbr.metallicFactor) || !Finite(pbr.roughnessFactor) || !Finite(m.alphaCutoff))
        ThrowContentError(file, at + ": a factor is not a number");
    material.metallic = static_cast<float>(std::clamp(pbr.metallicFactor, 0.0, 1.0));
    material.roughness = static_cast<float>(std::clamp(pbr.roughnessFactor, 0.0, 1.0));
    material.emissive = SrgbColor(m.emissiveFactor, at + " emissiveFactor", file);
    material.alphaCutoff = static_cast<float>(m.alphaCutoff);
    material.doubleSided = m.doubleSided;
    material.alpha = m.alphaMode == "BLEND"  ? ModelMaterial::Alpha::Blend
                     : m.alphaMode == "MASK" ? ModelMaterial::Alpha::Mask
                                             : ModelMaterial::Alpha::Opaque;
    if (pbr.baseColorTexture.index >= 0) {
        // The file goes from material to texture to picture; just the picture's index is kept. It
        // fits model.images because Parse reads the pictures in the file's order.
        const auto t = static_cast<std::size_t>(pbr.baseColorTexture.index);
        if (t >= gltf.textures.size())
            ThrowContentError(file, at + ": texture " + std::to_string(t) + " does not exist");
        const int source = gltf.textures[t].source;
        if (source < 0 || static_cast<std::size_t>(source) >= gltf.images.size())
            ThrowContentError(file, at + ": texture " + std::to_string(t) + " has no picture");
        if (pbr.baseColorTexture.texCoord != 0)
            ThrowContentError(file, at + ": only TEXCOORD_0 is supported");
        material.baseColorImage = source;
    }
    return material;
}

ModelImage ReadImage(const tinygltf::Image& image, std::size_t index, const std::filesystem::path& file) {
    ModelImage out = PictureFromPixels(image.width, image.height, image.component, image.bits, image.image,
                                       file, "picture " + std::to_string(index));
    out.name = image.name;
    return out;
}

// Checks that the nodes form a tree (no node with two parents, no cycles, not too deep).
void CheckTree(const Model& model, const std::filesystem::path& file) {
    // parents[n] is the one node that lists n as a child, or -1 for none.
    std::vector<int> parents(model.nodes.size(), -1);
    for (std::size_t i = 0; i < model.nodes.size(); ++i)
        for (int child : model.nodes[i].children) {
            if (child < 0 || static_cast<std::size_t>(child) >= model.nodes.size())
                ThrowContentError(file, "node " + std::to_string(i) + ": child " + std::to_string(child) +
                                            " does not exist");
            // Also catches a child listed twice by the same node, and a node that names itself.
            if (parents[static_cast<std::size_t>(child)] != -1 || static_cast<std::size_t>(child) == i)
                ThrowContentError(file, "node " + std::to_string(child) + " has more than one parent");
            parents[static_cast<std::size_t>(child)] = static_cast<int>(i);
        }
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        // With at most one parent each, walking up from a node in a loop never meets -1, so the
        // depth runs past the limit and the walk ends there. A long but proper chain is refused by
        // the same count.
        std::size_t depth = 0;
        for (int at = static_cast<int>(i); parents[static_cast<std::size_t>(at)] != -1;
             at = parents[static_cast<std::size_t>(at)])
            if (++depth > Model::MaxNodeDepth)
                ThrowContentError(file, "the node tree loops or nests deeper than " +
                                            std::to_string(Model::MaxNodeDepth));
    }
    // A root under another node would stand in the scene twice. Parse has checked that the roots
    // exist, so they may index parents.
    for (int root : model.roots)
        if (parents[static_cast<std::size_t>(root)] != -1)
            ThrowContentError(file, "scene node " + std::to_string(root) + " is also a child");
}

} // namespace

Model Model::Read(const std::filesystem::path& file) {
    // The calls that take error report failure through it instead of throwing, so the messages
    // stay this function's own.
    std::error_code error;
    if (!std::filesystem::exists(file, error)) ThrowContentError(file, "no such model file");
    if (!std::filesystem::is_regular_file(file, error)) ThrowContentError(file, "not a file");
    const auto size = std::filesystem::file_size(file, error);
    if (error) ThrowContentError(file, "cannot be read: " + error.message());
    if (size > MaxFileBytes)
        ThrowContentError(file, "is " + std::to_string(size) + " bytes, more than a model may have (" +
                                    std::to_string(MaxFileBytes) + ")");
    std::ifstream in(file, std::ios::binary);
    if (!in) ThrowContentError(file, "cannot be opened");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()))
        ThrowContentError(file, "cannot be read to its end");
    return Parse(bytes, file);
}

Model Model::Parse(std::string_view bytes, const std::filesystem::path& file) {
    if (bytes.size() > MaxFileBytes) ThrowContentError(file, "more bytes than a model may have");
    if (bytes.size() < 12 || bytes.substr(0, 4) != "glTF")
        ThrowContentError(file, "not a glTF binary model (.glb)");
    std::uint32_t version = 0, length = 0;
    std::memcpy(&version, bytes.data() + 4, 4);
    std::memcpy(&length, bytes.data() + 8, 4);
    if (version != 2)
        ThrowContentError(file, "glTF version " + std::to_string(version) + " (only 2 is read)");
    if (length != bytes.size())
        ThrowContentError(file, "damaged: its header says " + std::to_string(length) +
                                    " bytes, the file has " + std::to_string(bytes.size()) + " (cut short?)");

    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks(tinygltf::FsCallbacks{&NoFileExists, &NoExpand, &NoRead, &NoWrite, nullptr});
    tinygltf::Model gltf;
    loader.SetImageLoader(&LoadPicture, &gltf);
    loader.SetStoreOriginalJSONForExtrasAndExtensions(false);
    std::string err, warn;
    bool ok = false;
    try {
        ok = loader.LoadBinaryFromMemory(
            &gltf, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
            static_cast<unsigned int>(bytes.size()), "", tinygltf::REQUIRE_VERSION);
    } catch (const std::exception& e) {
        ThrowContentError(file, std::string("damaged: ") + e.what());
    }
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        std::replace(err.begin(), err.end(), '\n', ';');
        ThrowContentError(file, "damaged: " + (err.empty() ? std::string("cannot be read") : err));
    }

    // The JSON chunk, which tinygltf has found whole: 20 bytes in, its length at byte 12.
    std::uint32_t jsonLength = 0;
    std::memcpy(&jsonLength, bytes.data() + 12, 4);
    RefuseNegativeCounts(ParseJson(bytes.substr(20, jsonLength), file.string()), "", "", file);

    Model model;
    for (std::size_t i = 0; i < gltf.images.size(); ++i)
        model.images.push_back(ReadImage(gltf.images[i], i, file));
    for (std::size_t i = 0; i < gltf.materials.size(); ++i)
        model.materials.push_back(ReadMaterial(gltf, gltf.materials[i], i, file));
    std::size_t vertexBudget = MaxVertices;
    for (std::size_t i = 0; i < gltf.meshes.size(); ++i) {
        const tinygltf::Mesh& m = gltf.meshes[i];
        ModelMesh mesh;
        mesh.name = m.name.empty() ? "Mesh" + std::to_string(i) : m.name;
        for (std::size_t k = 0; k < m.primitives.size(); ++k)
            mesh.primitives.push_back(ReadPrimitive(gltf, m.primitives[k],
                                                    "mesh '" + mesh.name + "' primitive " + std::to_string(k),
                                                    vertexBudget, file));
        model.meshes.push_back(std::move(mesh));
    }
    for (std::size_t i = 0; i < gltf.nodes.size(); ++i) {
        model.nodes.push_back(ReadNode(gltf.nodes[i], i, file));
        const int mesh = model.nodes.back().mesh;
        if (mesh < -1 || mesh >= static_cast<int>(model.meshes.size()))
            ThrowContentError(file, "node " + std::to_string(i) + ": mesh " + std::to_string(mesh) +
                                        " does not exist");
    }
    if (!gltf.scenes.empty()) {
        const int scene = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
        if (static_cast<std::size_t>(scene) >= gltf.scenes.size())
            ThrowContentError(file, "scene " + std::to_string(scene) + " does not exist");
        for (int root : gltf.scenes[static_cast<std::size_t>(scene)].nodes) {
            if (root < 0 || static_cast<std::size_t>(root) >= model.nodes.size())
                ThrowContentError(file, "scene node " + std::to_string(root) + " does not exist");
            if (std::find(model.roots.begin(), model.roots.end(), root) != model.roots.end())
                ThrowContentError(file, "scene node " + std::to_string(root) + " is named twice");
            model.roots.push_back(root);
        }
        CheckTree(model, file);
    } else {
        CheckTree(model, file);
        std::vector<bool> child(model.nodes.size(), false);
        for (const ModelNode& node : model.nodes)
            for (int c : node.children) child[static_cast<std::size_t>(c)] = true;
        for (std::size_t i = 0; i < model.nodes.size(); ++i)
            if (!child[i]) model.roots.push_back(static_cast<int>(i));
    }
    MirrorSides(model);
    return model;
}

std::string Model::ToGlb() const {
    Model inGltfFrame = *this;
    MirrorSides(inGltfFrame);
    tinygltf::Model gltf;
    gltf.asset.version = "2.0";
    gltf.asset.generator = "Roadwise";
    gltf.buffers.emplace_back();
    std::vector<unsigned char>& data = gltf.buffers[0].data;
    auto addView = [&](const void* bytes, std::size_t size, int target) {
        while (data.size() % 4) data.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = data.size();
        view.byteLength = size;
        view.target = target;
        const auto* p = static_cast<const unsigned char*>(bytes);
        data.insert(data.end(), p, p + size);
        gltf.bufferViews.push_back(view);
        return static_cast<int>(gltf.bufferViews.size() - 1);
    };
    auto addAccessor = [&](const std::vector<float>& values, int type, int target) {
        tinygltf::Accessor a;
        a.bufferView = addView(values.data(), values.size() * sizeof(float), target);
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.type = type;
        const auto components = static_cast<std::size_t>(ComponentCount(type));
        a.count = values.size() / components;
        a.minValues.assign(components, std::numeric_limits<double>::max());
        a.maxValues.assign(components, std::numeric_limits<double>::lowest());
        for (std::size_t i = 0; i < values.size(); ++i) {
            a.minValues[i % components] = std::min(a.minValues[i % components], double{values[i]});
            a.maxValues[i % components] = std::max(a.maxValues[i % components], double{values[i]});
        }
        gltf.accessors.push_back(a);
        return static_cast<int>(gltf.accessors.size() - 1);
    };
    for (const ModelMesh& mesh : inGltfFrame.meshes) {
        tinygltf::Mesh out;
        out.name = mesh.name;
        for (const ModelPrimitive& p : mesh.primitives) {
            std::vector<float> positions, normals, uvs, colors;
            for (const ModelVertex& v : p.vertices) {
                positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
                normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
                uvs.insert(uvs.end(), {v.uv.x, v.uv.y});
                colors.insert(colors.end(), {v.color.r, v.color.g, v.color.b, v.color.a});
            }
            tinygltf::Primitive primitive;
            primitive.mode = TINYGLTF_MODE_TRIANGLES;
            primitive.material = p.material;
            primitive.attributes["POSITION"] =
                addAccessor(positions, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
            primitive.attributes["NORMAL"] =
                addAccessor(normals, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
            primitive.attributes["TEXCOORD_0"] =
                addAccessor(uvs, TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER);
            primitive.attributes["COLOR_0"] =
                addAccessor(colors, TINYGLTF_TYPE_VEC4, TINYGLTF_TARGET_ARRAY_BUFFER);
            tinygltf::Accessor indices;
            indices.bufferView = addView(p.indices.data(), p.indices.size() * sizeof(std::uint32_t),
                                         TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
            indices.type = TINYGLTF_TYPE_SCALAR;
            indices.count = p.indices.size();
            gltf.accessors.push_back(indices);
            primitive.indices = static_cast<int>(gltf.accessors.size() - 1);
            out.primitives.push_back(primitive);
        }
        gltf.meshes.push_back(out);
    }
    for (const ModelMaterial& m : materials) {
        tinygltf::Material out;
        out.name = m.name;
        out.pbrMetallicRoughness.baseColorFactor = LinearColor(m.baseColor, true);
        out.pbrMetallicRoughness.metallicFactor = m.metallic;
        out.pbrMetallicRoughness.roughnessFactor = m.roughness;
        out.emissiveFactor = LinearColor(m.emissive, false);
        out.alphaMode = m.alpha == ModelMaterial::Alpha::Blend  ? "BLEND"
                        : m.alpha == ModelMaterial::Alpha::Mask ? "MASK"
                                                                : "OPAQUE";
        out.alphaCutoff = m.alphaCutoff;
        out.doubleSided = m.doubleSided;
        if (m.baseColorImage >= 0) {
            tinygltf::Texture texture;
            texture.source = m.baseColorImage;
            gltf.textures.push_back(texture);
            out.pbrMetallicRoughness.baseColorTexture.index = static_cast<int>(gltf.textures.size() - 1);
        }
        gltf.materials.push_back(out);
    }
    for (const ModelImage& image : images) {
        tinygltf::Image out;
        out.name = image.name;
        out.width = image.width;
        out.height = image.height;
        out.component = 4;
        out.bits = 8;
        out.pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
        out.mimeType = "image/png";
        out.image = image.rgba;
        gltf.images.push_back(out);
    }
    for (const ModelNode& node : inGltfFrame.nodes) {
        tinygltf::Node out;
        out.name = node.name;
        out.mesh = node.mesh;
        out.children = node.children;
        out.translation = {node.translation.x, node.translation.y, node.translation.z};
        out.rotation = {node.rotation.x, node.rotation.y, node.rotation.z, node.rotation.w};
        out.scale = {node.scale.x, node.scale.y, node.scale.z};
        gltf.nodes.push_back(out);
    }
    tinygltf::Scene scene;
    scene.nodes = roots;
    gltf.scenes.push_back(scene);
    gltf.defaultScene = 0;
    gltf.buffers[0].data.resize((data.size() + 3) / 4 * 4, 0);
    if (gltf.buffers[0].data.empty()) gltf.buffers.clear();

    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    if (!writer.WriteGltfSceneToStream(&gltf, out, false, true))
        throw ContentError("the model cannot be written as a .glb");
    return out.str();
}

// Tries three readings in turn: a mesh's name, a node's name, then # and a number, so that #2 is
// the third mesh. A mesh that is itself named #2 wins over that. A node that carries no mesh ends
// the search with -1.
int Model::FindMesh(std::string_view name) const {
    for (std::size_t i = 0; i < meshes.size(); ++i)
        if (meshes[i].name == name) return static_cast<int>(i);
    if (const int node = FindNode(name); node >= 0) return nodes[static_cast<std::size_t>(node)].mesh;
    if (name.size() > 1 && name[0] == '#') {
        std::size_t index = 0;
        const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), index);
        // The number must run to the end of the name: #2x finds nothing.
        if (ec == std::errc{} && end == name.data() + name.size() && index < meshes.size())
            return static_cast<int>(index);
    }
    return -1;
}

// The first of several nodes with one name wins; -1 if there is none.
int Model::FindNode(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

std::size_t Model::triangleCount() const {
    std::size_t n = 0;
    for (const ModelMesh& mesh : meshes)
        for (const ModelPrimitive& p : mesh.primitives) n += p.indices.size() / 3;
    return n;
}

} // namespace rw

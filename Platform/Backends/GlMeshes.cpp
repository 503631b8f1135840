/*
 * Uploads built-in shapes and model primitives to the GPU and hands them out by id, an index into
 * meshes_. Both Upload overloads convert their source to one vertex layout for UploadVertices,
 * which records it in a vertex array and works out the bounding sphere. Find turns a model and
 * mesh name into ids, uploading on the first request and remembering the answer. Ids stay valid
 * because meshes are only appended until the destructor deletes them.
 */
#include "Platform/Backends/GlMeshes.h"

#include "Platform/Backends/Meshes.h"
#include "Platform/Debug.h"
#include "Platform/Models/ModelStore.h"

#include <algorithm>
#include <cstdint>

namespace rw::gl {
namespace {

// Interleaved vertex as the GPU reads it: the attribute pointers in UploadVertices follow these
// types and counts, so both must change together.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};

// Rounds to the nearest step after clamping: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut
// to 255.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

GpuMesh UploadVertices(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices) {
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(Position);
    glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(Normal);
    glVertexAttribPointer(Normal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(Uv);
    glVertexAttribPointer(Uv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(VertexColor);
    // GL_TRUE makes the shader see the bytes 0 to 255 as 0 to 1.
    glVertexAttribPointer(VertexColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glGenBuffers(1, &mesh.indices);
    // The vertex array remembers this binding, so it has to be made while mesh.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(indices.size());
    // A matrix takes four attribute slots of four floats. The divisor of 1 moves them on once per
    // instance instead of per vertex; PointInstances sets their pointers at draw time.
    for (GLuint k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(Model0 + k);
        glVertexAttribDivisor(Model0 + k, 1);
    }
    glBindVertexArray(0);
    // The bounding sphere: the box's centre and the farthest vertex from it.
    if (!vertices.empty()) {
        // Corners at x = 0 and x = 4 give a centre at 2 and, with y and z flat, a radius of 2. An
        // empty mesh keeps radius 0.
        Vector3 lo{vertices[0].position[0], vertices[0].position[1], vertices[0].position[2]}, hi = lo;
        for (const Vertex& v : vertices) {
            lo = {std::min(lo.x, v.position[0]), std::min(lo.y, v.position[1]), std::min(lo.z, v.position[2])};
            hi = {std::max(hi.x, v.position[0]), std::max(hi.y, v.position[1]), std::max(hi.z, v.position[2])};
        }
        mesh.center = (lo + hi) * 0.5f;
        for (const Vertex& v : vertices)
            mesh.radius = std::max(mesh.radius, Vector3::Distance(mesh.center, {v.position[0], v.position[1], v.position[2]}));
    }
    return mesh;
}

const char* const BuiltInNames[] = {"box", "cylinder", "plane", "ramp", "wheel"};

} // namespace

Meshes::Meshes() {
    // The key is an empty model name, a newline and the mesh name, which is what Find builds when
    // asked for a mesh without a model.
    for (const char* name : BuiltInNames) byName_[std::string("\n") + name] = {Upload(BuiltInMesh(name))};
}

Meshes::~Meshes() {
    for (GpuMesh& mesh : meshes_) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertices);
        glDeleteBuffers(1, &mesh.indices);
    }
}

int Meshes::Upload(const MeshData& data) {
    std::vector<Vertex> vertices;
    vertices.reserve(data.vertices.size());
    // Built-in meshes get zero uv and plain white vertices.
    for (const MeshData::Vertex& v : data.vertices)
        vertices.push_back({{v.position.x, v.position.y, v.position.z}, {v.normal.x, v.normal.y, v.normal.z}, {0, 0},
                            {255, 255, 255, 255}});
    meshes_.push_back(UploadVertices(vertices, data.indices));
    return static_cast<int>(meshes_.size() - 1);
}

int Meshes::Upload(const ModelPrimitive& primitive) {
    std::vector<Vertex> vertices;
    vertices.reserve(primitive.vertices.size());
    for (const ModelVertex& v : primitive.vertices)
        vertices.push_back({{v.position.x, v.position.y, v.position.z},
                            {v.normal.x, v.normal.y, v.normal.z},
                            {v.uv.x, v.uv.y},
                            {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)}});
    meshes_.push_back(UploadVertices(vertices, primitive.indices));
    return static_cast<int>(meshes_.size() - 1);
}

const std::vector<int>& Meshes::Find(ModelStore* models, const std::string& model, const std::string& mesh) {
    const std::string key = model + "\n" + mesh;
    if (auto it = byName_.find(key); it != byName_.end()) return it->second;
    // The empty entry is stored before loading, so a failed lookup is remembered and its message
    // is not logged again each frame. The reference stays good while other entries are added to
    // the map.
    std::vector<int>& ids = byName_[key];
    if (model.empty() || !models) return ids;
    const auto asset = models->Find(model, [&](const std::string& error) {
        Debug::LogError("Model '" + model + "' cannot be drawn: " + error);
    });
    if (!asset) return ids;
    const int index = asset->model->FindMesh(mesh);
    if (index < 0) {
        Debug::LogWarning("Model '" + model + "' has no mesh or node named '" + mesh + "'");
        return ids;
    }
    for (const ModelPrimitive& primitive : asset->model->meshes[static_cast<std::size_t>(index)].primitives)
        ids.push_back(Upload(primitive));
    return ids;
}

} // namespace rw::gl

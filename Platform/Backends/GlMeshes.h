#pragma once

#include "Platform/Backends/GlCommon.h"

#include <map>
#include <string>
#include <vector>

namespace rw {
class ModelStore;
struct ModelPrimitive;
struct MeshData;
}

namespace rw::gl {

// Every mesh the renderer has uploaded, by id: the built-in meshes first, then each primitive of each
// model mesh drawn so far, uploaded the first time it is drawn and kept.
class Meshes {
public:
    Meshes();
    ~Meshes();
    Meshes(const Meshes&) = delete;
    Meshes& operator=(const Meshes&) = delete;

    // The ids of the mesh's parts (one for a built-in mesh, one per primitive for a model's), or
    // none when nothing of that name can be drawn. A model that cannot be read is reported once.
    const std::vector<int>& Find(ModelStore* models, const std::string& model, const std::string& mesh);
    const GpuMesh& operator[](int id) const { return meshes_[static_cast<std::size_t>(id)]; }

private:
    int Upload(const MeshData& data);
    int Upload(const ModelPrimitive& primitive);

    std::vector<GpuMesh> meshes_;
    std::map<std::string, std::vector<int>, std::less<>> byName_;
};

} // namespace rw::gl

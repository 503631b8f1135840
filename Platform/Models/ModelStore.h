#pragma once

#include "Platform/Models/ModelFile.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class Material;

// A model as the engine uses it: the file's contents and one shared Material per material of the
// file (the same for every object drawn with the model, so that they batch together), made thus:
//   "_Color"          baseColorFactor (sRGB, alpha kept for BLEND materials only)
//   "_Metallic"       metallicFactor
//   "_Glossiness"     1 - roughnessFactor
//   "_EmissionColor"  emissiveFactor (sRGB; black when the file has none)
//   "_MainTex"        "<model>#<picture>" ("cars/car15#0") when it has a base colour texture
//   "_Cutoff"         alphaCutoff, for MASK materials
struct ModelAsset {
    std::string name;
    std::shared_ptr<const Model> model;
    std::vector<std::shared_ptr<Material>> materials;
    // For primitives with no material.
    std::shared_ptr<Material> defaultMaterial;

    const std::shared_ptr<Material>& MaterialOf(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < materials.size()
                   ? materials[static_cast<std::size_t>(index)]
                   : defaultMaterial;
    }
};

// The store of models: "cars/car15" is <folder>/cars/car15.glb. Each is read once and kept, and so
// is a failure to read it (later asks give the same error without reading the file again). Safe to
// use from any thread (scenes are read off the frame loop).
class ModelStore {
public:
    explicit ModelStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // A model name: '/'-separated plain parts (letters, digits, '_', '-', '.', not "." or ".."),
    // no extension.
    static bool ValidName(std::string_view name);
    std::filesystem::path PathOf(std::string_view name) const {
        return folder_ / (std::string(name) + ".glb");
    }
    const std::filesystem::path& folder() const { return folder_; }

    // The model; throws ContentError naming the file when it is missing or damaged.
    std::shared_ptr<const ModelAsset> Get(std::string_view name);
    // The model, or nullptr when it is missing or damaged; then, the first time only, `report` is
    // called with the error (one log line per bad model, however many objects use it).
    std::shared_ptr<const ModelAsset> Find(std::string_view name, const std::function<void(const std::string&)>& report);
    // A picture named by a texture name "<model>#<index>", or nullptr.
    const ModelImage* Picture(std::string_view texture);
    // Every name of a .glb under the folder, sorted.
    std::vector<std::string> List() const;

private:
    struct Entry {
        std::shared_ptr<const ModelAsset> asset;
        std::string error;
        bool reported = false;
    };
    Entry& Load(std::string_view name, std::unique_lock<std::mutex>& lock);

    std::filesystem::path folder_;
    std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> cache_;
};

} // namespace rw

/*
 * Turns named .glb files into shared assets with ready-made materials and keeps the outcome of
 * each read, good or bad, in one cache. Get, Find and Picture take the mutex and go through Load,
 * which answers from the cache or lets go of the mutex while it reads the file. The three differ
 * in how they treat a failure: Get throws the stored error, Find returns null and reports it once,
 * Picture just returns null. Texture names tie the two halves together: MaterialFrom writes
 * "model#index" into a material and Picture takes it apart again.
 */
#include "Platform/Models/ModelStore.h"

#include "Platform/ContentError.h"
#include "Platform/Rendering/Material.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace rw {
namespace {

std::shared_ptr<Material> MaterialFrom(const ModelMaterial& m, const std::string& modelName, const Model& model) {
    auto material = std::make_shared<Material>(m.name);
    Color color = m.baseColor;
    if (m.alpha != ModelMaterial::Alpha::Blend) color.a = 1;
    material->SetColor(color);
    material->SetFloat("_Metallic", m.metallic);
    material->SetFloat("_Glossiness", 1 - m.roughness);
    material->SetColor("_EmissionColor", m.emissive);
    if (m.baseColorImage >= 0 && static_cast<std::size_t>(m.baseColorImage) < model.images.size())
        material->SetTexture(Material::MainTexture, modelName + "#" + std::to_string(m.baseColorImage));
    if (m.alpha == ModelMaterial::Alpha::Mask) material->SetFloat("_Cutoff", m.alphaCutoff);
    return material;
}

} // namespace

bool ModelStore::ValidName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "a/" the second round starts at 2,
    // the size, finds an empty part and refuses the name. For "a" the first round moves start to
    // 2, past the size, and the loop ends.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
        start = end + 1;
    }
    return true;
}

// Called with the mutex held and returns with it held. The returned reference outlives later
// insertions, since a std::map does not move its elements and no entry is erased here.
ModelStore::Entry& ModelStore::Load(std::string_view name, std::unique_lock<std::mutex>& lock) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    // Reading is slow, so other threads may use the cache meanwhile. Nothing guarded by the mutex
    // may be touched until it is locked again.
    lock.unlock();
    Entry entry;
    try {
        if (!ValidName(name))
            throw ContentError("'" + std::string(name) +
                               "' is not a model name (a path under Models/ without .glb, e.g. \"cars/car15\")");
        auto asset = std::make_shared<ModelAsset>();
        asset->name = std::string(name);
        asset->model = std::make_shared<const Model>(Model::Read(PathOf(name)));
        for (const ModelMaterial& m : asset->model->materials)
            asset->materials.push_back(MaterialFrom(m, asset->name, *asset->model));
        asset->defaultMaterial = std::make_shared<Material>("Default");
        asset->defaultMaterial->SetColor({0.8f, 0.8f, 0.8f, 1});
        asset->defaultMaterial->SetFloat("_Glossiness", 0.3f);
        entry.asset = std::move(asset);
    } catch (const ContentError& e) {
        // A failure becomes an entry without an asset, so it is cached just as a model is; callers
        // tell the two apart by the null asset.
        entry.error = e.what();
    } catch (const std::bad_alloc&) {
        entry.error = PathOf(name).string() + ": too big to read";
    }
    lock.lock();
    // Two threads may have read the same model at once. try_emplace keeps the entry that got in
    // first and drops the later one, so both callers share the same materials.
    return cache_.try_emplace(std::string(name), std::move(entry)).first->second;
}

std::shared_ptr<const ModelAsset> ModelStore::Get(std::string_view name) {
    std::unique_lock lock(mutex_);
    Entry& entry = Load(name, lock);
    if (!entry.asset) throw ContentError(entry.error);
    return entry.asset;
}

std::shared_ptr<const ModelAsset> ModelStore::Find(std::string_view name,
                                                   const std::function<void(const std::string&)>& report) {
    std::unique_lock lock(mutex_);
    Entry& entry = Load(name, lock);
    if (entry.asset) return entry.asset;
    const bool first = !entry.reported;
    // Marked while the mutex is still held, so of several threads asking at once just one sees
    // `first`.
    entry.reported = true;
    // Copied because the callback runs after the mutex is released; called under it, a `report`
    // that asked this store for a model would deadlock.
    const std::string error = entry.error;
    lock.unlock();
    if (first && report) report(error);
    return nullptr;
}

const ModelImage* ModelStore::Picture(std::string_view texture) {
    // "cars/car15#0" splits into the model "cars/car15" and the index 0. A name without '#' or
    // without a number after it gives nullptr.
    const std::size_t hash = texture.rfind('#');
    if (hash == std::string_view::npos) return nullptr;
    std::size_t index = 0;
    const std::string_view number = texture.substr(hash + 1);
    if (std::from_chars(number.data(), number.data() + number.size(), index).ec != std::errc{}) return nullptr;
    std::unique_lock lock(mutex_);
    const Entry& entry = Load(texture.substr(0, hash), lock);
    if (!entry.asset || index >= entry.asset->model->images.size()) return nullptr;
    // The pointer stays good after the lock is gone because the cached entry holds the asset for
    // the life of the store.
    return &entry.asset->model->images[index];
}

std::vector<std::string> ModelStore::List() const {
    std::vector<std::string> names;
    std::error_code error;
    if (!std::filesystem::is_directory(folder_, error)) return names;
    // An error while walking ends the loop, and the names found so far are still returned, sorted.
    for (auto it = std::filesystem::recursive_directory_iterator(folder_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error) || it->path().extension() != ".glb") continue;
        // Only the last extension goes, so "cars/a.b.glb" is listed as "cars/a.b", the name that
        // PathOf turns back into the same file. Files whose names ValidName refuses are left out,
        // as Load would not read them.
        std::string name = std::filesystem::relative(it->path(), folder_, error).replace_extension().generic_string();
        if (ValidName(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace rw

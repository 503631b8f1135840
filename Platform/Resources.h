#pragma once

#include "Platform/Models/ModelStore.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace rw {

class ContentFile;
class GameObject;
class Transform;

// The store of templates ("car15" is Resources/car15.json), read once and kept, and beside it the
// store of the models they draw ("cars/car15" is Models/cars/car15.glb).
class Resources {
public:
    // Models are looked for in `modelFolder`, else in the folder beside `folder` named Models.
    explicit Resources(std::filesystem::path folder, std::filesystem::path modelFolder = {})
        : folder_(std::move(folder)),
          models_(modelFolder.empty() ? folder_.parent_path() / "Models" : std::move(modelFolder)) {}

    ModelStore& models() { return models_; }

    // Builds a copy of the template in the running engine, as a child of `parent` when given.
    // A template that does not exist gives nullptr and an error log line.
    static GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);

    bool Exists(std::string_view name) const;
    // The checked template; throws ContentError when it is missing or malformed. Safe off the frame loop.
    std::shared_ptr<const ContentFile> Template(std::string_view name);

private:
    std::filesystem::path PathOf(std::string_view name) const {
        return folder_ / (std::string(name) + ".json");
    }

    std::filesystem::path folder_;
    ModelStore models_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const ContentFile>, std::less<>> cache_;
};

} // namespace rw

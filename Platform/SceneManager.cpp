#include "Platform/SceneManager.h"

#include "Platform/ContentError.h"
#include "Platform/ContentFile.h"
#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/Host/Threads.h"
#include "Platform/Json.h"

#include <algorithm>

namespace rw {

SceneManager::SceneManager(Engine& engine, std::filesystem::path folder)
    : engine_(engine), folder_(std::move(folder)) {
    const auto orderFile = folder_ / "BuildOrder.json";
    const Json order = ParseJson(ReadTextFile(orderFile), orderFile.string());
    // An empty list is refused because firstScene() takes front() without a check.
    if (!order.is_object() || !order.contains("scenes") || !order["scenes"].is_array() ||
        order["scenes"].empty())
        throw ContentError(orderFile.string() + ": /scenes: expected a non-empty array of scene names");
    for (const auto& name : order["scenes"]) {
        if (!name.is_string()) throw ContentError(orderFile.string() + ": /scenes: expected scene names");
        buildOrder_.push_back(name.get<std::string>());
    }
}

bool SceneManager::Exists(std::string_view name) const {
    return std::find(buildOrder_.begin(), buildOrder_.end(), name) != buildOrder_.end();
}

std::shared_ptr<const ContentFile> SceneManager::ReadScene(const std::string& name) {
    return ContentFile::Read(folder_ / (name + ".json"), ContentFile::Kind::Scene, &engine_.resources());
}

void SceneManager::LoadScene(const std::string& name) {
    if (!Exists(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not in the build order");
        return;
    }
    // A promise fulfilled at once gives a direct load the same form as a prepared one. A read
    // error is stored in it and surfaces in FrameEnd, not at the caller.
    std::promise<std::shared_ptr<const ContentFile>> now;
    pending_ = PendingSwitch{name, now.get_future().share()};
    try {
        now.set_value(ReadScene(name));
    } catch (...) {
        now.set_exception(std::current_exception());
    }
}

SceneManager::PreparedScene SceneManager::Prepare(const std::string& name) {
    return WorkOutBeside([this, name] { return ReadScene(name); });
}

void SceneManager::LoadPrepared(const std::string& name, PreparedScene prepared) {
    if (!Exists(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not in the build order");
        return;
    }
    pending_ = PendingSwitch{name, std::move(prepared)};
}

void SceneManager::FrameEnd() {
    if (!pending_) return;
    // Cleared before anything can throw or ask for another load: a failed file is not tried again
    // next frame, and a load requested during the build stays pending.
    PendingSwitch next = std::move(*pending_);
    pending_.reset();
    // Must come before the old objects go, so that a file that fails leaves the active scene in
    // place.
    const auto file = next.file.get(); // rethrows a ContentError of the file
    engine_.DestroySceneObjects();
    active_ = next.name;
    ObjectBuilder::Build(engine_, *file, nullptr, engine_.resources());
    for (const auto& listener : listeners_) listener(active_);
}

} // namespace rw

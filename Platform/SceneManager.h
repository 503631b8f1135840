#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class ContentFile;
class Engine;

// Scenes by name (Scenes/<name>.json) in the build order of Scenes/BuildOrder.json. A load replaces
// every object of the active scene, except those kept across scene changes, at the end of the frame.
class SceneManager {
public:
    using PreparedScene = std::shared_future<std::shared_ptr<const ContentFile>>;
    using LoadedListener = std::function<void(const std::string& scene)>;

    SceneManager(Engine& engine, std::filesystem::path folder);

    const std::vector<std::string>& buildOrder() const { return buildOrder_; }
    const std::string& firstScene() const { return buildOrder_.front(); }
    const std::string& activeScene() const { return active_; }
    bool Exists(std::string_view name) const;

    // Switches to the scene at the end of this frame. An unknown name is logged and ignored.
    void LoadScene(const std::string& name);
    // Reads and checks the scene file in the background.
    PreparedScene Prepare(const std::string& name);
    // Switches to a prepared scene at the end of this frame, waiting for its file if needed.
    void LoadPrepared(const std::string& name, PreparedScene prepared);
    bool switchPending() const { return pending_.has_value(); }

    void AddLoadedListener(LoadedListener listener) { listeners_.push_back(std::move(listener)); }

    // Called by the engine at the end of each frame.
    void FrameEnd();

private:
    struct PendingSwitch {
        std::string name;
        PreparedScene file;
    };
    std::shared_ptr<const ContentFile> ReadScene(const std::string& name);

    Engine& engine_;
    std::filesystem::path folder_;
    std::vector<std::string> buildOrder_;
    std::string active_;
    std::optional<PendingSwitch> pending_;
    std::vector<LoadedListener> listeners_;
};

} // namespace rw

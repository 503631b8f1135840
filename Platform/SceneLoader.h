#pragma once

#include "Platform/SceneManager.h"

#include <optional>
#include <string>

namespace rw {

// Changes scenes through a loading scene: shows the loading scene, reads the target scene in the
// background and switches to it once it is read and `allowSceneActivation` has been set (a component
// of the loading scene sets it). A new load abandons one in progress.
class SceneLoader {
public:
    explicit SceneLoader(SceneManager& scenes) : scenes_(scenes) {}

    static SceneLoader& Instance();

    // An unknown scene (not in the build order) is logged and nothing happens.
    void LoadScene(const std::string& sceneName, const std::string& loadingSceneName);
    // Whether both scenes are in the build order, so that LoadScene will go ahead.
    bool CanLoad(const std::string& sceneName, const std::string& loadingSceneName) const;

    // Cleared when a load starts; the loaded scene is switched to once it is true.
    bool allowSceneActivation = false;

    bool loading() const { return target_.has_value(); }
    const std::string& targetScene() const;

    // Called by the engine at the end of each frame, before the scene manager switches.
    void FrameEnd();

private:
    struct Target {
        std::string scene;
        std::string loadingScene;
        SceneManager::PreparedScene prepared;
    };
    SceneManager& scenes_;
    std::optional<Target> target_;
};

} // namespace rw

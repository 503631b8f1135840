/*
 * Runs a scene change in two steps on top of SceneManager. LoadScene shows the loading scene and
 * starts a background read of the target, and target_ holds the request in between. FrameEnd hands
 * it over once the loading scene is active and activation is allowed.
 */
#include "Platform/SceneLoader.h"

#include "Platform/Debug.h"
#include "Platform/Engine.h"

namespace rw {

SceneLoader& SceneLoader::Instance() {
    return Engine::Current().sceneLoader();
}

const std::string& SceneLoader::targetScene() const {
    static const std::string none;
    return target_ ? target_->scene : none;
}

bool SceneLoader::CanLoad(const std::string& sceneName, const std::string& loadingSceneName) const {
    return scenes_.Exists(sceneName) && scenes_.Exists(loadingSceneName);
}

void SceneLoader::LoadScene(const std::string& sceneName, const std::string& loadingSceneName) {
    if (!CanLoad(sceneName, loadingSceneName)) {
        Debug::LogError("Scene '" + (scenes_.Exists(sceneName) ? loadingSceneName : sceneName) +
                        "' couldn't be loaded: it is not in the build order");
        return;
    }
    allowSceneActivation = false;
    // Replacing an unfinished load drops the last handle to its async read, which blocks here
    // until that read ends.
    target_ = Target{sceneName, loadingSceneName, scenes_.Prepare(sceneName)};
    scenes_.LoadScene(loadingSceneName);
}

void SceneLoader::FrameEnd() {
    if (!target_ || !allowSceneActivation) return;
    // The loading scene must be on screen first.
    if (scenes_.switchPending() || scenes_.activeScene() != target_->loadingScene) return;
    // Taken out before the handover, so loading() is already false when the target scene is built.
    Target target = std::move(*target_);
    target_.reset();
    scenes_.LoadPrepared(target.scene, std::move(target.prepared));
}

} // namespace rw

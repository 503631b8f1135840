/*
 * Hides the advert panel of the loading scene and, after a short delay, allows the loaded scene to
 * activate.
 */
#include "Scripts/Flow/NativeAdLoading.h"

#include "Platform/Reflection.h"
#include "Platform/SceneLoader.h"

namespace rw {

static const auto nativeAdLoadingRegistration =
    Reflect<NativeAdLoading>("NativeAdLoading").Extends<NativeAdPanel>();

void NativeAdLoading::Awake() {
    instance = this;
    // This override replaces the base Awake, so it has to call it for the panel to be hidden.
    NativeAdPanel::Awake();
}

void NativeAdLoading::Start() {
    StartCoroutine(ReleaseLoadedScene());
}

void NativeAdLoading::OnDestroy() {
    if (instance == this) instance = nullptr;
}

Task NativeAdLoading::ReleaseLoadedScene() {
    co_await WaitForSeconds{0.1f};
    SceneLoader::Instance().allowSceneActivation = true;
}

} // namespace rw

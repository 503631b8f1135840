/*
 * Hides the pause menu's advert panel on creation and again on request, after which the component
 * removes itself.
 */
#include "Scripts/Flow/NativeAdPause.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto nativeAdPauseRegistration = Reflect<NativeAdPause>("NativeAdPause")
                                                  .Extends<NativeAdPanel>()
                                                  .Operation("HideNativeAd", &NativeAdPause::HideNativeAd);

void NativeAdPause::Awake() {
    instance = this;
    NativeAdPanel::Awake();
}

void NativeAdPause::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void NativeAdPause::HideNativeAd() {
    if (adNativePanel) adNativePanel->SetActive(false);
    // This passes the component, not its game object. The panel is hidden first, while the
    // reference is still at hand.
    GameObject::Destroy(this);
}

} // namespace rw

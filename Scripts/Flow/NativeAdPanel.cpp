/*
 * Registers the advert panel's element references and hides the panel on creation. The more
 * specific advert panels extend this registration and build on its Awake.
 */
#include "Scripts/Flow/NativeAdPanel.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

namespace rw {

static const auto nativeAdPanelRegistration = Reflect<NativeAdPanel>("NativeAdPanel")
                                                  .Field("adNativePanel", &NativeAdPanel::adNativePanel)
                                                  .Field("adIcon", &NativeAdPanel::adIcon)
                                                  .Field("adChoices", &NativeAdPanel::adChoices)
                                                  .Field("adHeadline", &NativeAdPanel::adHeadline)
                                                  .Field("adCallToAction", &NativeAdPanel::adCallToAction)
                                                  .Field("adAdvertiser", &NativeAdPanel::adAdvertiser);

// A derived class with its own Awake must call this one, otherwise the panel keeps whatever
// visibility it was created with.
void NativeAdPanel::Awake() {
    if (adNativePanel) adNativePanel->SetActive(false);
}

} // namespace rw

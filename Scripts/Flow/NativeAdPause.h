#pragma once

#include "Platform/Services.h"

#include "Scripts/Flow/NativeAdPanel.h"

namespace rw {

// The pause menu's advert panel, removed by its close button.
class NativeAdPause : public NativeAdPanel {
public:
    static inline Service<NativeAdPause> instance;

    void Awake() override;
    void OnDestroy() override;
    void HideNativeAd();
};

} // namespace rw

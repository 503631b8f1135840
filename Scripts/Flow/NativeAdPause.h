#pragma once

#include "Scripts/Flow/NativeAdPanel.h"

namespace rw {

// The pause menu's advert panel, removed by its close button.
class NativeAdPause : public NativeAdPanel {
public:
    static inline NativeAdPause* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void HideNativeAd();
};

} // namespace rw

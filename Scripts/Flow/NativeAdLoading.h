#pragma once

#include "Platform/Services.h"

#include "Scripts/Flow/NativeAdPanel.h"

namespace rw {

// The loading scene's advert panel, which also releases the loaded scene a tenth of a second after
// the loading scene starts.
class NativeAdLoading : public NativeAdPanel {
public:
    static inline Service<NativeAdLoading> instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Task ReleaseLoadedScene();
};

} // namespace rw

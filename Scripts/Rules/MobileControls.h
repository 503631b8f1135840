#pragma once

#include "Platform/Services.h"
#include "Platform/Vehicle/VehicleMobileControls.h"

namespace rw {

class GameObject;

// The vehicle package's on-screen controls with the game's additions: the black fade image of the
// level boundaries and the lights flag of the lights lesson.
class MobileControls : public VehicleMobileControls {
public:
    static inline Service<MobileControls> instance;

    Ref<GameObject> BlackCanvasImage;
    bool LightsOn = false;

    void Awake() override;
    void OnDestroy() override;
};

} // namespace rw

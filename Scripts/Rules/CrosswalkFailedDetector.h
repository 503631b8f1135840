#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// The failure zone of a crosswalk. The player's car entering it gets the crosswalk failure popup
// and switches off the crosswalk's pass zone and this zone. The failure counts once for the whole
// level, however many crosswalks are failed; each still shows its popup.
class CrosswalkFailedDetector : public Component {
public:
    GameObject* CrosswalkPassDetector = nullptr;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

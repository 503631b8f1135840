#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// A zone that shows a road-sign popup when the player's car arrives. The popup's container is
// hidden when the level starts; every entry shows the container and the popup, which hide
// themselves.
class TriggerSignPopup : public Component {
public:
    Ref<GameObject> SignPopupParent;
    Ref<GameObject> SignPopup;

    void Start() override;
    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

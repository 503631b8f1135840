#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// A zone that shows a group of guidance arrows on the road when the player's car arrives.
class ArrowsDetectEnable : public Component {
public:
    // Optional.
    Ref<GameObject> ArrowsParent;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

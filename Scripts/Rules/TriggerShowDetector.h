#pragma once

#include "Platform/Component.h"

#include <vector>

namespace rw {

class GameObject;

// A zone that shows objects of the level (signs, hints, traffic) when the player's car arrives.
class TriggerShowDetector : public Component {
public:
    std::vector<Ref<GameObject>> ObjectsToShow;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

#pragma once

#include "Platform/Component.h"

#include <vector>

namespace rw {

class GameObject;

// A zone on the road below a cliff: when the player's car enters it, the rocks held up there are
// let go and fall. Rocks already falling (or gone) are left as they are on a later entry.
class RockFallTrigger : public Component {
public:
    // Each with a kinematic physics body until released.
    std::vector<Ref<GameObject>> Rocks;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

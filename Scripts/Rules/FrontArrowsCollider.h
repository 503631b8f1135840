#pragma once

#include "Platform/Component.h"

namespace rw {

// Sits at the front of the player's car: every guidance arrow it reaches is driven over and removed
// from the road.
class FrontArrowsCollider : public Component {
public:
    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

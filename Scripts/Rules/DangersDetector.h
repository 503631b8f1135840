#pragma once

#include "Platform/Component.h"

namespace rw {

// Sits on the player's car and meets the road's dangers: a deer or a rock that reaches it has been
// hit. Hitting a deer and hitting rocks each count one failure for the level (with its failure
// popup), however often it happens; every deer or rock hit is removed from the road.
class DangersDetector : public Component {
public:
    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

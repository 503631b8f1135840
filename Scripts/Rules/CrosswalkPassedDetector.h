#pragma once

#include "Platform/Component.h"

namespace rw {

// The pass zone of a crosswalk: the player's car entering it gets the crosswalk pass popup and the
// zone switches itself off. The crosswalk's failure zone stays on and can still count afterwards.
class CrosswalkPassedDetector : public Component {
public:
    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

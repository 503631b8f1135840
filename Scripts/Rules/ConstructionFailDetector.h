#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// The failure zone of a construction site (driven into the closed lane). Whichever of the site's two
// zones the player's car reaches first decides: this one counts a failure, shows the construction
// failure popup and switches both zones off.
class ConstructionFailDetector : public Component {
public:
    GameObject* ConstructionPassDetector = nullptr;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// The pass zone of a construction site (driven round it in the open lane). Reached first, it shows
// the construction pass popup and switches both of the site's zones off.
class ConstructionPassedDetector : public Component {
public:
    GameObject* ConstructionFailDetectObj = nullptr;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

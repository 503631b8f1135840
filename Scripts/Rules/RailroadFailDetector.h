#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// The failure zone of a railway crossing (on the tracks while the barriers are down): one failure,
// the railroad failure popup, and the detector the level names in RailRoadDetector and this zone
// are switched off.
class RailroadFailDetector : public Component {
public:
    GameObject* RailRoadDetector = nullptr;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

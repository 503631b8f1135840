#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// Before a railway crossing: the car arriving sets the train going and the barriers moving. It stays
// active; a later entry finds them already playing.
class RailroadCheckup : public Component {
public:
    Ref<GameObject> Train;
    Ref<GameObject> Barrier;
    Ref<GameObject> Barrier1;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

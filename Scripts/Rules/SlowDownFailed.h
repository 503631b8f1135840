#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// The failure zone of a slow-down rule, at the danger itself. Reached while still active (the car
// never got below the limit in the check zone), it switches the check zone off, counts a failure,
// shows the slow-down failure popup and switches itself off.
class SlowDownFailed : public Component {
public:
    GameObject* SlowDownChecker = nullptr;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

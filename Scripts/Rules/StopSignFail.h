#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// The failure zone behind a stop sign. Reached while still active (the car never stopped in the
// check zone), it switches the check zone off, counts a failure, shows the stop failure popup and
// switches itself off.
class StopSignFail : public Component {
public:
    GameObject* StopChecker = nullptr;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// The failure zone of an indicator rule, behind its check zone. Reached while still active (the car
// never signalled in the check zone), it switches the check zone off, counts a failure, shows the
// indicator failure popup of its side and switches itself off.
class FailedSignal : public Component {
public:
    GameObject* SignalChecker = nullptr;
    // Show the left-indicator failure popup; else the right one.
    bool signalLeft = false;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// The check zone of an indicator rule, placed before a turn. While the player's car is inside it,
// every physics step reads the car's indicator state; as soon as the asked-for side blinks, the
// paired failure zone is switched off and the pass popup shows, again on every step while it holds,
// so that it stays up meanwhile.
// The hazard lights are not a turn signal and never pass.
class CheckSignal : public Component {
public:
    // Off 0, right 1, left 2, all 3: the state last read from the car.
    int indicatorsOn = 0;
    GameObject* FailedSignal = nullptr;
    // The rule asks for the left indicator; else for the right one.
    bool signalLeft = false;

    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerStay(GameObject& other) override;

private:
    void Check(GameObject& other);
};

} // namespace rw

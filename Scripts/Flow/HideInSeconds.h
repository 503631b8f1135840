#pragma once

#include "Platform/Component.h"

namespace rw {

// Hides its object a set time after each time it is shown.
class HideInSeconds : public Component {
public:
    float secondsToHide = 2.0f;

    void OnEnable() override { Invoke("hideThis", secondsToHide); }
    void hideThis();
};

} // namespace rw

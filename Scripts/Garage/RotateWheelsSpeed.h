#pragma once

#include "Platform/Component.h"

namespace rw {

// Turns its object about its own x axis at a steady rate: 45 x speed degrees per second.
class RotateWheelsSpeed : public Component {
public:
    float speed = 3;

    void Update() override;
};

} // namespace rw

#pragma once

#include "Platform/Component.h"

namespace rw {

// Past a railway crossing: the railroad pass popup shows once. It leaves the crossing's failure zone
// alone.
class RailroadPassedDetector : public Component {
public:
    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

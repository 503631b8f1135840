#pragma once

#include "Platform/Component.h"

#include <string>

namespace rw {

// The coins clinking ("ui/coin") while the number of the text on its object counts up, a clink at
// most every `secondsBetween` of game time.
class CountUpSound : public Component {
public:
    float secondsBetween = 0.07f;
    // 0 to 1.
    float volume = 0.5f;

    void OnEnable() override;
    void Update() override;

private:
    std::string shown_;
    double lastClink_ = -1e9;
};

} // namespace rw

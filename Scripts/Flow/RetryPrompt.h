#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// The word to a player whose car is stuck on a stunt level: once it has stood still away from the start
// (off its course: fallen from a loop, run into a corner) or lain on its side or its roof for a few
// seconds, the prompt shows, and its Retry button starts the level again. The prompt goes as soon as the
// car drives on.
class RetryPrompt : public Component {
public:
    Ref<GameObject> Prompt;
    float secondsToPrompt = 3.0f;

    void FixedUpdate() override;
    void Retry();

private:
    float stuckSeconds_ = 0;
};

} // namespace rw

#pragma once

#include "Scripts/Flow/Boundary.h"

namespace rw {

// Puts the player's car back at the start, as the edge of the play area does, once it has lain on its
// side or its roof for a few seconds (thrown by a train, say), or has been held fast for as long with the
// accelerator down (pinned against a rock).
class WreckPutBack : public Boundary {
public:
    float secondsToPutBack = 3.0f;

    void FixedUpdate() override;

private:
    float wreckedSeconds_ = 0;
};

} // namespace rw

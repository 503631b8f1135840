#pragma once

#include "Platform/Component.h"

namespace rw {

// A trigger zone at the edge of the play area: a player's car that enters it fades to black and is
// put back at the start 1.1 s later.
class Boundary : public Component {
public:
    void OnTriggerEnter(GameObject& other) override;
    void PutBack();

protected:
    // Starts a put-back unless one is pending.
    void BeginPutBack();
};

} // namespace rw

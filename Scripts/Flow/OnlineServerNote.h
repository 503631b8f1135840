#pragma once

#include "Platform/Component.h"

namespace rw {

// Says on the text label on its object where online play goes: the server the player set, or, with
// none set, a private server on this computer alone, and how friends set a shared one to ride together.
class OnlineServerNote : public Component {
public:
    void Start() override;
};

} // namespace rw

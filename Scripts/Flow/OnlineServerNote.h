#pragma once

#include "Platform/Component.h"

namespace rw {

class Text;

// Says where online play goes: the server the player set, or, with none set, a private server on this
// computer alone, and how friends set a shared one to ride together.
class OnlineServerNote : public Component {
public:
    Ref<Text> where;
    // Empty when a server is set.
    Ref<Text> howToShare;

    void Start() override;
};

} // namespace rw

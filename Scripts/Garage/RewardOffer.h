#pragma once

#include "Platform/Component.h"
#include "Platform/Coroutine.h"

namespace rw {

// What the reward buttons of the online-play and coin offers share: the timed step HideThis, which
// deactivates the offer's own object 0.1 s after it is started.
class RewardOffer : public Component {
public:
    void HideThis() { StartCoroutine(HideSoon()); }

private:
    Task HideSoon();
};

} // namespace rw

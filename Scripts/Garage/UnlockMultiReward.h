#pragma once

#include "Scripts/Garage/RewardOffer.h"

namespace rw {

class GameObject;

// The online-play offer of the menu: its reward button unlocks online play (the menu's UnlockMulti)
// and shows popupMultiUnlocked.
class UnlockMultiReward : public RewardOffer {
public:
    Ref<GameObject> popupMultiUnlocked;

    void UnlockNow() { userEarnedRewardCallback(); }
    void userEarnedRewardCallback();
};

} // namespace rw

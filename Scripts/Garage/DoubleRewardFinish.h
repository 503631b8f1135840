#pragma once

#include "Scripts/Garage/RewardOffer.h"

namespace rw {

class GameObject;

// The coin offer of the level finish popup: its reward button pays the level's finish reward once
// more (the finish reward plus 100 for each level of the mode's counter, as the level finish pays it)
// and shows popupRewardDoubled.
class DoubleRewardFinish : public RewardOffer {
public:
    // Not used by the bonus.
    int rewardValue = 1000;
    GameObject* popupRewardDoubled = nullptr;

    void DoubleRewardNow() { userEarnedRewardCallback(); }
    void userEarnedRewardCallback();
};

} // namespace rw

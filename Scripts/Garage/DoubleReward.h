#pragma once

#include "Scripts/Garage/RewardOffer.h"

namespace rw {

class GameObject;

// A coin offer: its reward button adds rewardValue coins and shows popupRewardDoubled.
class DoubleReward : public RewardOffer {
public:
    int rewardValue = 1000;
    GameObject* popupRewardDoubled = nullptr;

    void DoubleRewardNow() { userEarnedRewardCallback(); }
    void userEarnedRewardCallback();
};

} // namespace rw

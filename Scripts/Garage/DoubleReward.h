#pragma once

#include "Scripts/Garage/RewardOffer.h"

namespace rw {

// A coin offer whose reward button adds rewardValue coins.
class DoubleReward : public CoinOffer {
protected:
    int Coins() const override { return rewardValue; }
};

} // namespace rw

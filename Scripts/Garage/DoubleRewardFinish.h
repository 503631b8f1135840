#pragma once

#include "Scripts/Garage/RewardOffer.h"

namespace rw {

// The coin offer of the level finish popup: its reward button pays the level's finish reward once
// more (the finish reward plus 100 for each level of the mode's counter, as the level finish pays
// it); rewardValue is not used.
class DoubleRewardFinish : public CoinOffer {
protected:
    int Coins() const override;
};

} // namespace rw

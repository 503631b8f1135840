#include "Scripts/Garage/DoubleReward.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto doubleRewardRegistration =
    Reflect<DoubleReward>("DoubleReward")
        .Field("rewardValue", &DoubleReward::rewardValue)
        .Field("payLabel", &CoinOffer::payLabel)
        .Field("popupRewardDoubled", &DoubleReward::popupRewardDoubled)
        .Operation("DoubleRewardNow", &DoubleReward::DoubleRewardNow)
        .Operation("userEarnedRewardCallback", &DoubleReward::userEarnedRewardCallback)
        .Operation("HideThis", &DoubleReward::HideThis);

} // namespace rw

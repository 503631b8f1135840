#include "Scripts/Garage/DoubleReward.h"

#include "Platform/GameObject.h"
#include "Platform/Math.h"
#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto registration =
    Reflect<DoubleReward>("DoubleReward")
        .Field("rewardValue", &DoubleReward::rewardValue)
        .Field("popupRewardDoubled", &DoubleReward::popupRewardDoubled)
        .Operation("DoubleRewardNow", &DoubleReward::DoubleRewardNow)
        .Operation("userEarnedRewardCallback", &DoubleReward::userEarnedRewardCallback)
        .Operation("HideThis", &DoubleReward::HideThis);

void DoubleReward::userEarnedRewardCallback() {
    PrefsStore::SetInt("Coins", Mathf::SaturatingAdd(PrefsStore::GetInt("Coins"), rewardValue));
    SetShown(popupRewardDoubled, true);
}

} // namespace rw

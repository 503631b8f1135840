#include "Scripts/Garage/DoubleRewardFinish.h"

#include "Platform/Reflection.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Flow/SavedState.h"

namespace rw {

static const auto doubleRewardFinishRegistration =
    Reflect<DoubleRewardFinish>("DoubleRewardFinish")
        .Field("rewardValue", &DoubleRewardFinish::rewardValue)
        .Field("payLabel", &CoinOffer::payLabel)
        .Field("popupRewardDoubled", &DoubleRewardFinish::popupRewardDoubled)
        .Operation("DoubleRewardNow", &DoubleRewardFinish::DoubleRewardNow)
        .Operation("userEarnedRewardCallback", &DoubleRewardFinish::userEarnedRewardCallback)
        .Operation("HideThis", &DoubleRewardFinish::HideThis);

int DoubleRewardFinish::Coins() const {
    const int level = SavedState::ModeCurrentLevel(SavedState::GameplayType.Get()).Get();
    return LevelFinish::FinishReward(level);
}

} // namespace rw

/*
 * Registers the finish popup's offer and works out its coins from stored progress. The stored mode
 * selects a level counter, whose value LevelFinish turns into the reward; both are read at each
 * call, so the amount follows the counter's present value.
 */
#include "Scripts/Garage/DoubleRewardFinish.h"

#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/LevelFinish.h"

namespace rw {

static const auto doubleRewardFinishRegistration =
    Reflect<DoubleRewardFinish>("DoubleRewardFinish")
        .Field("rewardValue", &DoubleRewardFinish::rewardValue)
        .Field("popupRewardDoubled", &DoubleRewardFinish::popupRewardDoubled)
        .Operation("DoubleRewardNow", &DoubleRewardFinish::DoubleRewardNow)
        .Operation("userEarnedRewardCallback", &DoubleRewardFinish::userEarnedRewardCallback)
        .Operation("HideThis", &DoubleRewardFinish::HideThis);

int DoubleRewardFinish::Coins() const {
    const int level =
        PrefsStore::GetInt(GameplayType::Key(PrefsStore::GetInt("GameplayType"), "_currentLevel"));
    return LevelFinish::FinishReward(level);
}

} // namespace rw

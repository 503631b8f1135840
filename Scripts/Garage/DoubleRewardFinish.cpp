#include "Scripts/Garage/DoubleRewardFinish.h"

#include "Platform/GameObject.h"
#include "Platform/Math.h"
#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/LevelFinish.h"

namespace rw {

static const auto registration =
    Reflect<DoubleRewardFinish>("DoubleRewardFinish")
        .Field("rewardValue", &DoubleRewardFinish::rewardValue)
        .Field("popupRewardDoubled", &DoubleRewardFinish::popupRewardDoubled)
        .Operation("DoubleRewardNow", &DoubleRewardFinish::DoubleRewardNow)
        .Operation("userEarnedRewardCallback", &DoubleRewardFinish::userEarnedRewardCallback)
        .Operation("HideThis", &DoubleRewardFinish::HideThis);

void DoubleRewardFinish::userEarnedRewardCallback() {
    const int level =
        PrefsStore::GetInt(GameplayType::Key(PrefsStore::GetInt("GameplayType"), "_currentLevel"));
    PrefsStore::SetInt("Coins",
                       Mathf::SaturatingAdd(PrefsStore::GetInt("Coins"), LevelFinish::FinishReward(level)));
    SetShown(popupRewardDoubled, true);
}

} // namespace rw

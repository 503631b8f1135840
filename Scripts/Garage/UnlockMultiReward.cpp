/*
 * Carries out the online-play reward: the unlocking is left to the menu's own UnlockMulti, and the
 * popup is shown after it. UnlockNow and userEarnedRewardCallback lead to the same step, while
 * HideThis is inherited.
 */
#include "Scripts/Garage/UnlockMultiReward.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Flow/MenuScript.h"

namespace rw {

static const auto unlockMultiRewardRegistration =
    Reflect<UnlockMultiReward>("UnlockMultiReward")
        .Field("popupMultiUnlocked", &UnlockMultiReward::popupMultiUnlocked)
        .Operation("UnlockNow", &UnlockMultiReward::UnlockNow)
        .Operation("userEarnedRewardCallback", &UnlockMultiReward::userEarnedRewardCallback)
        .Operation("HideThis", &UnlockMultiReward::HideThis);

void UnlockMultiReward::userEarnedRewardCallback() {
    if (MenuScript::instance) MenuScript::instance->UnlockMulti();
    SetShown(popupMultiUnlocked, true);
}

} // namespace rw

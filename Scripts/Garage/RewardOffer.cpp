/*
 * Pays a coin offer's reward into the stored balance, and switches an offer's object off after a
 * short delay.
 */
#include "Scripts/Garage/RewardOffer.h"

#include "Platform/GameObject.h"
#include "Platform/Math.h"
#include "Platform/PrefsStore.h"

namespace rw {

Task RewardOffer::HideSoon() {
    co_await WaitForSeconds{0.1f};
    gameObject().SetActive(false);
}

void CoinOffer::userEarnedRewardCallback() {
    // The saturating sum keeps a nearly full balance from wrapping round.
    PrefsStore::SetInt("Coins", Mathf::SaturatingAdd(PrefsStore::GetInt("Coins"), Coins()));
    SetShown(popupRewardDoubled, true);
}

} // namespace rw

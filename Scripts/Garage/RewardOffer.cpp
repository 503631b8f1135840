#include "Scripts/Garage/RewardOffer.h"

#include "Platform/GameObject.h"
#include "Platform/Math.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/SavedState.h"

namespace rw {

Task RewardOffer::HideSoon() {
    co_await WaitForSeconds{0.1f};
    gameObject().SetActive(false);
}

void CoinOffer::OnEnable() {
    if (payLabel) payLabel->text = "+ " + std::to_string(Coins()) + " COINS";
}

void CoinOffer::userEarnedRewardCallback() {
    SavedState::Coins.Set(Mathf::SaturatingAdd(SavedState::Coins.Get(), Coins()));
    SetShown(popupRewardDoubled, true);
}

} // namespace rw

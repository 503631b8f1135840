#pragma once

#include "Platform/Component.h"
#include "Platform/Coroutine.h"

namespace rw {

// What the reward buttons of the online-play and coin offers share: the timed step HideThis, which
// deactivates the offer's own object 0.1 s after it is started.
class RewardOffer : public Component {
public:
    void HideThis() { StartCoroutine(HideSoon()); }

private:
    Task HideSoon();
};

class GameObject;

class Text;

// A coin offer: its reward button (DoubleRewardNow) adds the offer's coins to "Coins" and shows
// popupRewardDoubled. Its button's caption (payLabel), if it has one, says what it pays ("+ 600 COINS")
// whenever the offer shows.
class CoinOffer : public RewardOffer {
public:
    int rewardValue = 1000;
    Ref<GameObject> popupRewardDoubled;
    Ref<Text> payLabel;

    void OnEnable() override;

    void DoubleRewardNow() { userEarnedRewardCallback(); }
    void userEarnedRewardCallback();

protected:
    // The coins one press pays.
    virtual int Coins() const = 0;
};

} // namespace rw

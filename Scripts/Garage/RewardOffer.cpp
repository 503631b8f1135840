#include "Scripts/Garage/RewardOffer.h"

#include "Platform/GameObject.h"

namespace rw {

Task RewardOffer::HideSoon() {
    co_await WaitForSeconds{0.1f};
    gameObject().SetActive(false);
}

} // namespace rw

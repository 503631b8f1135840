/*
 * One entry sets the crossing in motion: the train is activated and its animation enabled, then
 * the animations of the two barriers. Each of the three is optional. The zone stays active, and a
 * later entry repeats the same calls.
 */
#include "Scripts/Rules/RailroadCheckup.h"

#include "Platform/Animation/Animator.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto railroadCheckupRegistration = Reflect<RailroadCheckup>("RailroadCheckup")
                                                    .Field("Train", &RailroadCheckup::Train)
                                                    .Field("Barrier", &RailroadCheckup::Barrier)
                                                    .Field("Barrier1", &RailroadCheckup::Barrier1);

namespace {
// Switching an animation on that is already on leaves it playing where it is.
void SwitchAnimationOn(GameObject& object) {
    if (auto* animation = object.GetComponent<Animator>()) animation->SetEnabled(true);
}
} // namespace

void RailroadCheckup::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    if (Train) {
        // An animator advances only on an active object, so the train is activated before its
        // animation is switched on.
        Train->SetActive(true);
        SwitchAnimationOn(*Train);
    }
    if (Barrier) SwitchAnimationOn(*Barrier);
    if (Barrier1) SwitchAnimationOn(*Barrier1);
}

} // namespace rw

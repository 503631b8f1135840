/*
 * Ends the timed showing that enabling the object began: its animator, if it has one, is disabled
 * before the object goes inactive. Nothing here turns the animator back on.
 */
#include "Scripts/Flow/HideInSeconds.h"

#include "Platform/Animation/Animator.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto hideInSecondsRegistration = Reflect<HideInSeconds>("HideInSeconds")
                                                  .Field("secondsToHide", &HideInSeconds::secondsToHide)
                                                  .Operation("hideThis", &HideInSeconds::hideThis);

void HideInSeconds::hideThis() {
    if (auto* animator = gameObject().GetComponent<Animator>()) animator->SetEnabled(false);
    gameObject().SetActive(false);
}

} // namespace rw

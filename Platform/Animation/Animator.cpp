#include "Platform/Animation/Animator.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto registration = Reflect<Animator>("Animator")
                                     .Field("defaultState", &Animator::defaultState)
                                     .Field("speed", &Animator::speed)
                                     .Operation("Play", &Animator::Play)
                                     .Operation("SetBool", &Animator::SetBool)
                                     .Operation("SetFloat", &Animator::SetFloat)
                                     .Operation("SetInteger", &Animator::SetInteger)
                                     .Operation("SetTrigger", &Animator::SetTrigger)
                                     .Operation("ResetTrigger", &Animator::ResetTrigger);

} // namespace rw

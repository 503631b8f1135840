/*
 * Passes entries by objects with the matching tag on to `onEnter`, just the first one while `once`
 * is set.
 */
#include "Platform/Physics/TriggerEvent.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto triggerEventRegistration = Reflect<TriggerEvent>("TriggerEvent")
                                                 .Field("tag", &TriggerEvent::tag)
                                                 .Field("onEnter", &TriggerEvent::onEnter)
                                                 .Field("once", &TriggerEvent::once);

void TriggerEvent::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag(tag) || (once && fired_)) return;
    // Set before the call, so a listener that re-enters here cannot fire twice.
    fired_ = true;
    onEnter.Invoke();
}

} // namespace rw

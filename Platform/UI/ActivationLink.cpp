/*
 * Passes its own enabling and disabling on to two lists of objects, the second with the opposite
 * state.
 */
#include "Platform/UI/ActivationLink.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto activationLinkRegistration =
    Reflect<ActivationLink>("ActivationLink")
        .Field("shownWhileActive", &ActivationLink::shownWhileActive)
        .Field("hiddenWhileActive", &ActivationLink::hiddenWhileActive);

void ActivationLink::Apply(bool active) {
    const Engine& engine = Engine::Current();
    // The lists hold plain pointers, so each object is checked with Alive before use, as it may
    // have been destroyed.
    for (GameObject* object : shownWhileActive)
        if (engine.Alive(object)) object->SetActive(active);
    for (GameObject* object : hiddenWhileActive)
        if (engine.Alive(object)) object->SetActive(!active);
}

} // namespace rw

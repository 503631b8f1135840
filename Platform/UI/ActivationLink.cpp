#include "Platform/UI/ActivationLink.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto activationLinkRegistration =
    Reflect<ActivationLink>("ActivationLink")
        .Field("shownWhileActive", &ActivationLink::shownWhileActive)
        .Field("hiddenWhileActive", &ActivationLink::hiddenWhileActive);

void ActivationLink::Apply(bool active) {
    for (GameObject* object : shownWhileActive)
        if (object) object->SetActive(active);
    for (GameObject* object : hiddenWhileActive)
        if (object) object->SetActive(!active);
}

} // namespace rw

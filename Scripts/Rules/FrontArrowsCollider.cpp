/*
 * Destroys an object tagged Arrows when it enters the trigger and ignores whatever carries another
 * tag.
 */
#include "Scripts/Rules/FrontArrowsCollider.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto frontArrowsColliderRegistration = Reflect<FrontArrowsCollider>("FrontArrowsCollider");

void FrontArrowsCollider::OnTriggerEnter(GameObject& other) {
    if (other.CompareTag("Arrows")) GameObject::Destroy(&other);
}

} // namespace rw

/*
 * Registers the collider types and their fields for reflection, and puts a collider into the
 * current engine's physics world on enable, taking it out on disable or destruction.
 */
#include "Platform/Physics/Collider.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto colliderRegistration =
    Reflect<Collider>("Collider").Field("center", &Collider::center).Field("isTrigger", &Collider::isTrigger);
static const auto boxRegistration =
    Reflect<BoxCollider>("BoxCollider").Extends<Collider>().Field("size", &BoxCollider::size);
static const auto sphereRegistration =
    Reflect<SphereCollider>("SphereCollider").Extends<Collider>().Field("radius", &SphereCollider::radius);

Collider::~Collider() {
    // world_ is still set only if OnDisable has not run since the last OnEnable.
    if (world_) world_->Remove(*this, true);
}

void Collider::OnEnable() {
    world_ = &PhysicsWorld::Of(Engine::Current());
    world_->Add(*this);
}

void Collider::OnDisable() {
    if (!world_) return;
    world_->Remove(*this, false);
    world_ = nullptr;
}

Rigidbody* Collider::attachedRigidbody() const {
    // Null while the collider is disabled, as well as for a static one.
    return world_ ? world_->AttachedBody(*this) : nullptr;
}

} // namespace rw

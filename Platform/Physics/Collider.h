#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"

namespace rw {

class PhysicsWorld;
class Rigidbody;
struct PhysicsEntity;

// A shape for physics on an object, placed by the object's transform (scale included) and `center`.
// It belongs to the nearest Rigidbody on its object or above it; a collider with none is static
// (ground, walls, zones). A trigger stops nothing: it reports what enters, stays in and leaves it
// (OnTriggerEnter, OnTriggerStay each physics step, OnTriggerExit). Solid colliders report the first
// contact with each other (OnCollisionEnter). Reports go to the components of each side's collider
// object and of its body's object, with the other side's body object (its collider's object when it
// has no body) as the other object. A collider without a body takes its `center`, shape and
// `isTrigger` when placed (on enabling) and again whenever its object or one above it moves.
class Collider : public Component {
public:
    ~Collider() override;

    // In the object's own axes, before scaling.
    Vector3 center;
    bool isTrigger = false;

    // The body the collider moves with, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    // The part of the physics world the collider is in, or nullptr until the world places it.
    PhysicsEntity* entity_ = nullptr;
};

// A box of `size` (metres before scaling) about the center.
class BoxCollider final : public Collider {
public:
    Vector3 size = Vector3::one();
};

// A ball of `radius` (scaled by the largest axis of the object's scale) about the center.
class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
};

} // namespace rw

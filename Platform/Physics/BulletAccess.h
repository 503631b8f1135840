#pragma once

// The Bullet side of the physics world, for sources that build on Bullet directly (the vehicle).
// Only declarations here: whoever uses these includes Bullet's headers in its own source file.

#include "Platform/Math.h"

#include <cstdint>

class btActionInterface;
class btCollisionObject;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace rw {

class PhysicsWorld;
class Rigidbody;

namespace bullet {

btDiscreteDynamicsWorld& WorldOf(PhysicsWorld& world);

// The body's Bullet rigid body, built with its colliders, or nullptr while the body is not in a world.
// `generation` changes whenever the body leaves the world, so that a holder knows to start afresh.
btRigidBody* BodyOf(Rigidbody& body, std::uint64_t* generation = nullptr);

struct SolidRayHit {
    float fraction = 1;
    Vector3 point;
    Vector3 normal;
    const btCollisionObject* object = nullptr;
};
// The nearest solid collider (no trigger) the segment meets, other than the parts of `ignore`.
bool CastSolidRay(PhysicsWorld& world, Vector3 from, Vector3 to, const btCollisionObject* ignore,
                  SolidRayHit& hit);

// Whether a query of the game may meet the object: a solid collider or body part (not a trigger).
bool IsSolid(const btCollisionObject& object);

// Runs `action` at the start of every step of the body's world for as long as the body stays in it
// (the world lets go of it, without deleting it, when the body leaves). Detaching an action no longer
// there does nothing.
void AttachAction(Rigidbody& body, btActionInterface& action);
void DetachAction(PhysicsWorld& world, btActionInterface& action);

} // namespace bullet
} // namespace rw

/*
 * Forwards static ray and sphere queries to the current engine's physics world, which is created
 * on first use, passing along the shared trigger setting.
 */
#include "Platform/Physics/Physics.h"

#include "Platform/Engine.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/Rigidbody.h"

namespace rw {

Transform* RaycastHit::transform() const {
    if (rigidbody) return &rigidbody->transform();
    // Null for a hit that was never filled in.
    return collider ? &collider->transform() : nullptr;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
    // A miss leaves `hit` as it was, so check the result before reading it.
    return PhysicsWorld::Of(Engine::Current())
        .Raycast(origin, direction, hit, maxDistance, layerMask, queriesHitTriggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         std::uint32_t layerMask) {
    // A radius of zero or less returns false rather than acting as a ray.
    return PhysicsWorld::Of(Engine::Current())
        .SphereCast(origin, radius, direction, hit, maxDistance, layerMask, queriesHitTriggers);
}

} // namespace rw

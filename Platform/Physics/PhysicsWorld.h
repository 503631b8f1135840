#pragma once

#include "Platform/EngineSystem.h"
#include "Platform/Math.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace rw {

class Collider;
class Engine;
class Rigidbody;
struct PhysicsEntity;
struct RaycastHit;

// The physics of one engine: its bodies and colliders in a Bullet world, stepped once per fixed step
// after the components' FixedUpdate. Before each step, transforms moved by game code (teleported
// bodies, kinematic bodies, static colliders that move) are handed to physics; after it, dynamic
// bodies are written back to their transforms and contacts are reported. The same scene with the
// same inputs steps to the same result on every run.
class PhysicsWorld final : public EngineSystem {
public:
    // The engine's world, added to it on first use.
    static PhysicsWorld& Of(Engine& engine);

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float seconds) override;

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask, bool hitTriggers);
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                    std::uint32_t layerMask, bool hitTriggers);

    std::size_t bodyCount() const;
    std::size_t colliderCount() const;

    // The implementation, for the physics and vehicle sources.
    struct Impl;
    Impl& impl() { return *impl_; }
    // The world a body is in and its part of it, or nullptr while it is in none.
    static PhysicsWorld* WorldOf(const Rigidbody& body);
    static PhysicsEntity* EntityOf(const Rigidbody& body);

private:
    friend class Rigidbody;
    friend class Collider;

    void Add(Rigidbody& body);
    // `quietly` when the engine is going away: nothing is reported.
    void Remove(Rigidbody& body, bool quietly);
    void Add(Collider& collider);
    void Remove(Collider& collider, bool quietly);

    Vector3 Velocity(const Rigidbody& body) const;
    void SetVelocity(Rigidbody& body, Vector3 value);
    Vector3 AngularVelocity(const Rigidbody& body) const;
    void SetAngularVelocity(Rigidbody& body, Vector3 value);
    void ApplyBodySettings(Rigidbody& body);
    void AddForce(Rigidbody& body, Vector3 force, int mode);
    void MarkMoved(Rigidbody& body);
    bool IsSleeping(const Rigidbody& body) const;
    void WakeUp(Rigidbody& body);
    Rigidbody* AttachedBody(const Collider& collider);

    std::unique_ptr<Impl> impl_;
};

} // namespace rw

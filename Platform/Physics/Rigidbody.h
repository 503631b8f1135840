#pragma once

#include "Platform/Component.h"
#include "Platform/EnumNumbers.h"
#include "Platform/Math.h"

#include <cstdint>

namespace rw {

class PhysicsWorld;
struct PhysicsEntity;

// Axes, in world space, along and about which a body does not move. Flags combine with |.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126
};
template <> inline constexpr EnumNumbers EnumNumbersOf<RigidbodyConstraints>{.flags = 126};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
// Whether every flag of `flags` is in `set`.
constexpr bool HasConstraints(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (set & flags) == flags;
}

// How AddForce takes its vector: a force (N) or an acceleration (m/s²) over the next physics step,
// or an impulse (N·s) or a velocity change (m/s) at once.
enum class ForceMode { Force = 0, Acceleration = 1, Impulse = 2, VelocityChange = 3 };

// A body moved by physics. The colliders on its object and on its children (down to the next body)
// form its shape. A dynamic body is moved by gravity, forces and contacts, and its object's transform
// follows it after each physics step; a kinematic body follows its transform (or MovePosition) and
// pushes dynamic bodies aside. The fields may be changed at any time; the next step applies them.
class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    // Slows the body down: the velocity loses about drag × step of itself each step.
    float drag = 0;
    float angularDrag = 0.05f;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // In metres in the object's own axes; the object's origin unless set.
    Vector3 centerOfMass;

    // Metres per second, in world space.
    Vector3 velocity() const;
    void SetVelocity(Vector3 value);
    // Radians per second about the world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 value);
    // A kinematic body stops at once; a dynamic one starts from rest.
    void SetKinematic(bool kinematic);
    // Frozen axes lose their velocity at once.
    void SetConstraints(RigidbodyConstraints value);
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Moves the body to a place. A kinematic body travels there during the next step and pushes what
    // is in its way; a dynamic body is put there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    Vector3 position() const;
    Quaternion rotation() const;
    // Whether physics has put the body to rest until something touches or moves it.
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    PhysicsEntity* entity_ = nullptr;
};

} // namespace rw

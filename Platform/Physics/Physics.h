#pragma once

#include "Platform/Math.h"
#include "Platform/Rendering/Layers.h"

#include <cstdint>
#include <limits>

namespace rw {

class Collider;
class Rigidbody;
class Transform;

// What a ray or a sphere cast met first.
struct RaycastHit {
    // Where it touched, and the surface's normal there, in world space.
    Vector3 point;
    Vector3 normal;
    // How far along the direction the ray (or the sphere's centre) went.
    float distance = 0;
    Collider* collider = nullptr;
    // The collider's body, or nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;
    // The body's transform, else the collider's.
    Transform* transform() const;
};

// Queries and settings of the running engine's physics world. Queries see bodies where the last
// physics step left them, and colliders added since then where they were added.
class Physics {
public:
    // The pull on every body that uses gravity, in m/s².
    static inline Vector3 gravity{0, -9.81f, 0};
    // Whether queries meet triggers too.
    static inline bool queriesHitTriggers = true;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest collider on a layer of `layerMask` along the ray within `maxDistance`.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        std::uint32_t layerMask = AllLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        std::uint32_t layerMask = AllLayers);
    // The first collider a sphere of `radius` meets when swept from `origin` along `direction`.
    // Colliders the sphere overlaps at the start are not reported.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, std::uint32_t layerMask = AllLayers);
};

} // namespace rw

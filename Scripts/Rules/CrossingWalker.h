#pragma once

#include "Platform/Component.h"

#include <vector>

namespace rw {

class Transform;
class WaypointFollower;

// A person who crosses the street at a zebra crossing on the way round (on an object with a path
// follower): at the kerb, the walker waits for a gap in the traffic, no traffic car within
// `gapMetres` of the crossing (a car waiting at the lights may drive off at any moment), and then
// walks over. The traffic stops for a person in front of it (the person is solid, tagged
// "Pedestrian").
class CrossingWalker : public Component {
public:
    // The waypoints at the kerb where the walker steps onto a crossing.
    std::vector<Ref<Transform>> kerbs;
    float gapMetres = 14;

    void Start() override;
    void FixedUpdate() override;

private:
    bool TrafficNear() const;

    WaypointFollower* follower_ = nullptr;
    float walkingSpeed_ = 0;
    // The kerb the walker waits at, or last stepped off (left behind once a little way past it).
    const Transform* atKerb_ = nullptr;
    bool waiting_ = false;
};

} // namespace rw

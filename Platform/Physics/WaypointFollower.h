#pragma once

#include "Platform/Component.h"

#include <cstddef>
#include <vector>

namespace rw {

class Transform;

// Drives its object along a path of waypoints at a steady speed, facing along the path (traffic cars).
// A kinematic body on the object is moved through physics, so that it pushes what it meets. At the
// last waypoint it starts over at the first when `loops`, else it stops there.
class WaypointFollower : public Component {
public:
    std::vector<Ref<Transform>> waypoints;
    // Metres per second.
    float movementSpeed = 5;
    bool loops = true;

    // The waypoint it is heading for.
    std::size_t currentWaypoint() const { return current_; }
    bool finished() const { return finished_; }

    void FixedUpdate() override;

private:
    std::size_t current_ = 0;
    bool finished_ = false;
};

} // namespace rw

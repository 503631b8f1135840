/*
 * Each physics step spends a distance budget, speed times step length, along the waypoints,
 * carrying what is left past each one reached. Position and heading are worked out in locals and
 * applied at the end, through an active Rigidbody if there is one, else straight to the transform.
 * `current_` and `finished_` keep the progress between steps.
 */
#include "Platform/Physics/WaypointFollower.h"

#include "Platform/GameObject.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"

namespace rw {

static const auto waypointFollowerRegistration = Reflect<WaypointFollower>("WaypointFollower")
                                                     .Field("waypoints", &WaypointFollower::waypoints)
                                                     .Field("movementSpeed", &WaypointFollower::movementSpeed)
                                                     .Field("loops", &WaypointFollower::loops);

void WaypointFollower::FixedUpdate() {
    if (finished_ || waypoints.empty()) return;
    Transform& t = transform();
    Vector3 position = t.position();
    float travel = movementSpeed * Time::fixedDeltaTime();
    Vector3 heading = t.forward();
    // A step may pass several waypoints; a path of waypoints all in one place goes nowhere.
    for (std::size_t visited = 0; travel > 0 && visited <= waypoints.size(); ++visited) {
        if (current_ >= waypoints.size()) current_ = 0;
        const Transform* target = waypoints[current_];
        if (!target) {
            ++current_;
            continue;
        }
        const Vector3 toTarget = target->position() - position;
        const float distance = toTarget.magnitude();
        // On top of a waypoint there is no usable direction to it, so the last heading stands.
        if (distance > 1e-5f) heading = toTarget / distance;
        if (distance > travel) {
            position += heading * travel;
            break;
        }
        position = target->position();
        // At speed 5 with a 0.02 s step, travel is 0.1; a waypoint 0.04 away leaves 0.06 for the
        // next.
        travel -= distance;
        if (current_ + 1 < waypoints.size()) {
            ++current_;
        } else if (loops) {
            current_ = 0;
        } else {
            // Nothing here clears this, so later steps return early.
            finished_ = true;
            break;
        }
    }
    const Quaternion facing = Quaternion::LookRotation(heading);
    if (Rigidbody* body = gameObject().GetComponent<Rigidbody>(); body && body->isActiveAndEnabled()) {
        body->MovePosition(position);
        body->MoveRotation(facing);
    } else {
        t.SetPosition(position);
        t.SetRotation(facing);
    }
}

} // namespace rw

#include "Scripts/Rules/CrossingWalker.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/WaypointFollower.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto crossingWalkerRegistration = Reflect<CrossingWalker>("CrossingWalker")
                                                   .Field("kerbs", &CrossingWalker::kerbs)
                                                   .Field("gapMetres", &CrossingWalker::gapMetres);

namespace {
// Close enough to a kerb's waypoint to stand at it; a step of a walker is a few centimetres.
constexpr float AtKerb = 0.3f, PastKerb = 1.0f;
} // namespace

void CrossingWalker::Start() {
    follower_ = gameObject().GetComponent<WaypointFollower>();
    if (follower_) walkingSpeed_ = follower_->movementSpeed;
}

void CrossingWalker::FixedUpdate() {
    if (!follower_) return;
    const Vector3 at = transform().position();
    if (waiting_) {
        if (TrafficNear()) return;
        waiting_ = false;
        follower_->movementSpeed = walkingSpeed_;
        return;
    }
    if (atKerb_) {
        if (Vector3::Distance(at, atKerb_->position()) > PastKerb) atKerb_ = nullptr;
        return;
    }
    for (const Transform* kerb : kerbs) {
        if (!kerb || Vector3::Distance(at, kerb->position()) > AtKerb) continue;
        atKerb_ = kerb;
        if (!TrafficNear()) return;
        waiting_ = true;
        follower_->movementSpeed = 0;
        return;
    }
}

bool CrossingWalker::TrafficNear() const {
    const Vector3 at = transform().position();
    for (const WaypointFollower* car : Engine::Current().EnabledComponents<WaypointFollower>())
        if (car->gameObject().CompareTag("Car") &&
            Vector3::Distance(at, car->transform().position()) < gapMetres)
            return true;
    return false;
}

} // namespace rw

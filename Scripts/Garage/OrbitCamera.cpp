/*
 * Holds the camera at a distance behind its target and turns it by drag, auto-rotation or a swing
 * to a preset view, with pinch and wheel for zoom. Start sets the signs and the first pose. Each
 * LateUpdate then runs Orbit, which turns velocities into angles and distance and places the
 * camera, followed by SwingToPreset, which changes the rotation alone; the position catches up at
 * the next Orbit. The rotation itself lives in the transform, while x and y add up Orbit's turns
 * for checking the limits.
 */
#include "Scripts/Garage/OrbitCamera.h"

#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Input/Gestures.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"

#include <cmath>

namespace rw {

static const auto orbitCameraRegistration = Reflect<OrbitCamera>("OrbitCamera")
                                                .Field("target", &OrbitCamera::target)
                                                .Field("distance", &OrbitCamera::distance)
                                                .Field("maxDistance", &OrbitCamera::maxDistance)
                                                .Field("minDistance", &OrbitCamera::minDistance)
                                                .Field("initialAngleX", &OrbitCamera::initialAngleX)
                                                .Field("initialAngleY", &OrbitCamera::initialAngleY)
                                                .Field("invertAxisX", &OrbitCamera::invertAxisX)
                                                .Field("invertAxisY", &OrbitCamera::invertAxisY)
                                                .Field("invertAxisZoom", &OrbitCamera::invertAxisZoom)
                                                .Field("xSpeed", &OrbitCamera::xSpeed)
                                                .Field("ySpeed", &OrbitCamera::ySpeed)
                                                .Field("zoomSpeed", &OrbitCamera::zoomSpeed)
                                                .Field("dampeningX", &OrbitCamera::dampeningX)
                                                .Field("dampeningY", &OrbitCamera::dampeningY)
                                                .Field("smoothingZoom", &OrbitCamera::smoothingZoom)
                                                .Field("limitY", &OrbitCamera::limitY)
                                                .Field("yMinLimit", &OrbitCamera::yMinLimit)
                                                .Field("yMaxLimit", &OrbitCamera::yMaxLimit)
                                                .Field("yLimitOffset", &OrbitCamera::yLimitOffset)
                                                .Field("limitX", &OrbitCamera::limitX)
                                                .Field("xMinLimit", &OrbitCamera::xMinLimit)
                                                .Field("xMaxLimit", &OrbitCamera::xMaxLimit)
                                                .Field("xLimitOffset", &OrbitCamera::xLimitOffset)
                                                .Field("autoRotateOn", &OrbitCamera::autoRotateOn)
                                                .Field("autoRotateReverse", &OrbitCamera::autoRotateReverse)
                                                .Field("autoRotateSpeed", &OrbitCamera::autoRotateSpeed)
                                                .Field("cameraCollision", &OrbitCamera::cameraCollision)
                                                .Field("collisionRadius", &OrbitCamera::collisionRadius)
                                                .Field("xVelocity", &OrbitCamera::xVelocity)
                                                .Field("yVelocity", &OrbitCamera::yVelocity)
                                                .Field("zoomVelocity", &OrbitCamera::zoomVelocity)
                                                .Field("targetDistance", &OrbitCamera::targetDistance)
                                                .Field("x", &OrbitCamera::x)
                                                .Field("y", &OrbitCamera::y)
                                                .Field("pinchDist", &OrbitCamera::pinchDist)
                                                .Field("MirelSpinOn", &OrbitCamera::MirelSpinOn)
                                                .Field("MirelOrbitX", &OrbitCamera::MirelOrbitX)
                                                .Field("MirelOrbitY", &OrbitCamera::MirelOrbitY);

namespace {

// The change that takes `value` + `change` no further than the bounds.
float HeldWithin(float value, float change, float low, float high) {
    // Example: at 75 with an upper bound of 80, a change of 10 is cut to 5. A value already
    // outside is brought back even by a change of 0: at 90 the result is -10.
    if (value + change < low) return low - value;
    if (value + change > high) return high - value;
    return change;
}

} // namespace

void OrbitCamera::Start() {
    instance = this;
    // The signs are worked out once here, so switching an invert or reverse flag later has no
    // effect on a running camera.
    invertX_ = invertAxisX ? -1.0f : 1.0f;
    invertY_ = invertAxisY ? -1.0f : 1.0f;
    invertZoom_ = invertAxisZoom ? -1.0f : 1.0f;
    autoRotateDirection_ = autoRotateReverse ? -1.0f : 1.0f;
    // Starts equal to distance, so the first frame does not begin with a zoom.
    targetDistance = distance;
    if (Rigidbody* body = gameObject().GetComponent<Rigidbody>())
        body->constraints = body->constraints | RigidbodyConstraints::FreezeRotation;
    x = initialAngleX;
    y = initialAngleY;
    Transform& t = transform();
    // The yaw multiplies from the left and so turns about the world's up axis, the pitch from the
    // right and so about the camera's own right axis; this adds no roll. Both are added to the
    // rotation the object already has.
    t.SetRotation(Quaternion::AngleAxis(initialAngleX, Vector3::up()) * t.rotation() *
                  Quaternion::AngleAxis(initialAngleY, Vector3::right()));
    if (target) Place();
}

void OrbitCamera::LateUpdate() {
    Orbit();
    SwingToPreset();
}

void OrbitCamera::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void OrbitCamera::Orbit() {
    if (!target) {
        Debug::LogWarning("Orbit Cam - No Target Given");
        return;
    }
    const Gestures hand = Gestures::Current();
    // Feeds the damped velocity and not the angle: with dampeningX at 0.9, a steady 0.2 per frame
    // builds up towards 2 degrees per frame.
    if (autoRotateOn) xVelocity += Time::deltaTime() * autoRotateSpeed * autoRotateDirection_;
    if (hand.fingers == 1) {
        xVelocity += hand.drag.x * xSpeed * invertX_ * 0.2f;
        yVelocity -= hand.drag.y * ySpeed * invertY_ * 0.2f;
    }

    Transform& t = transform();
    // The limit cuts the velocity before it is used, so x and the transform receive the same
    // change.
    if (limitX) xVelocity = HeldWithin(x, xVelocity, xMinLimit + xLimitOffset, xMaxLimit + xLimitOffset);
    x += xVelocity;
    // Normalised each time, because rounding errors would otherwise build up over many frames of
    // multiplying.
    t.SetRotation((Quaternion::AngleAxis(xVelocity, Vector3::up()) * t.rotation()).normalized());
    if (limitY) yVelocity = HeldWithin(y, yVelocity, yMinLimit + yLimitOffset, yMaxLimit + yLimitOffset);
    y += yVelocity;
    t.SetRotation((t.rotation() * Quaternion::AngleAxis(yVelocity, Vector3::right())).normalized());

    // Example: fingers spreading from 100 to 150 with zoomSpeed 1 and no inversion give (100 -
    // 150) x 0.01 = -0.5, half a unit nearer.
    if (hand.fingers == 2) {
        // The first frame of a pinch only notes the fingers' distance: zooming starts from there.
        if (pinchDist != 0) targetDistance += (pinchDist - hand.pinchSpan) * 0.01f * zoomSpeed * invertZoom_;
        pinchDist = hand.pinchSpan;
        targetDistance = Mathf::Clamp(targetDistance, minDistance, maxDistance);
    } else {
        // Zero marks that no pinch is under way, so the next one does not jump by the difference
        // from an old span.
        pinchDist = 0;
    }
    // The wheel zooms as fingers spreading apart by as many pixels would.
    zoomVelocity -= hand.wheelSpread * 0.01f * zoomSpeed * invertZoom_;

    zoomVelocity = HeldWithin(targetDistance, zoomVelocity, minDistance, maxDistance);
    targetDistance += zoomVelocity;
    // Covers a fixed share of the gap per frame: from 10 towards 6 with smoothingZoom 0.5 it goes
    // to 8, then 7.
    distance += (targetDistance - distance) * smoothingZoom;

    if (cameraCollision) {
        RaycastHit hit;
        // The sphere is cast from the target towards the camera, so the first hit is the obstacle
        // nearest the target. Only distance is shortened; targetDistance keeps the wanted zoom,
        // and the camera eases back out once the way is clear.
        const Vector3 back = t.rotation() * Vector3{0, 0, -1};
        if (Physics::SphereCast(target->position(), collisionRadius, back, hit, distance))
            distance = hit.distance;
    }
    Place();

    xVelocity *= dampeningX;
    yVelocity *= dampeningY;
    // Wheel zoom does not carry over to the next frame; its smoothness comes from distance easing
    // towards targetDistance.
    zoomVelocity = 0;
}

// The closing test uses the absolute dot product because a quaternion and its negative are the
// same rotation.
void OrbitCamera::SwingToPreset() {
    if (!MirelSpinOn) return;
    // MirelOrbitY is the pitch and MirelOrbitX the yaw, hence the swapped order.
    const Quaternion goal = Quaternion::Euler(MirelOrbitY, MirelOrbitX, 0);
    // Turns by a share of the remaining angle, about 0.12 per frame at 60 frames a second, so the
    // swing slows as it nears the goal. Unscaled time keeps its pace independent of the game's
    // time scale.
    const Quaternion turned = Quaternion::Slerp(transform().rotation(), goal, 7 * Time::unscaledDeltaTime());
    transform().SetRotation(turned);
    // Within about 0.16 degrees of the goal the swing is over.
    if (std::fabs(Quaternion::Dot(turned, goal)) > 0.999999f) MirelSpinOn = false;
}

void OrbitCamera::Place() {
    // Needs a target, which both callers check first. Stepping back along the camera's own z axis
    // keeps the target in the centre of the view.
    transform().SetPosition(target->position() + transform().rotation() * Vector3{0, 0, -distance});
}

} // namespace rw

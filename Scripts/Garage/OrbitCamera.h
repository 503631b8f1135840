#pragma once

#include "Platform/Component.h"
#include "Platform/Services.h"

namespace rw {

class Transform;

// The garage's camera: circles its target at `distance`, turned by one finger dragging (yaw across,
// pitch up and down, within the limits) and zoomed by two pinching, the turns dying away by the
// dampening factors each frame. A view preset (MirelSpinOn with MirelOrbitX / MirelOrbitY, asked for
// by the garage's buttons) swings its rotation smoothly to that yaw and pitch, also while the
// game's time stands still. In the window the mouse drags as a finger, and its wheel zooms as a
// pinch (Gestures).
class OrbitCamera : public Component {
public:
    static inline Service<OrbitCamera> instance;

    Ref<Transform> target;
    float distance = 10;
    float maxDistance = 25;
    float minDistance = 5;
    float initialAngleX = 0;
    float initialAngleY = 0;
    bool invertAxisX = false;
    bool invertAxisY = false;
    bool invertAxisZoom = false;
    float xSpeed = 1;
    float ySpeed = 1;
    float zoomSpeed = 5;
    float dampeningX = 0.9f;
    float dampeningY = 0.9f;
    float smoothingZoom = 0.1f;
    bool limitY = true;
    float yMinLimit = -60;
    float yMaxLimit = 60;
    float yLimitOffset = 0;
    bool limitX = false;
    float xMinLimit = -60;
    float xMaxLimit = 60;
    float xLimitOffset = 0;
    bool autoRotateOn = false;
    bool autoRotateReverse = false;
    float autoRotateSpeed = 0.1f;
    bool cameraCollision = false;
    float collisionRadius = 0.25f;

    float xVelocity = 0;
    float yVelocity = 0;
    float zoomVelocity = 0;
    float targetDistance = 10;
    float x = 0;
    float y = 0;
    // The distance between the two fingers of a pinch in the last frame; 0 while there is no pinch.
    float pinchDist = 0;
    bool MirelSpinOn = false;
    float MirelOrbitX = 0;
    float MirelOrbitY = 0;

    // Asks the garage's camera, if there is one, to swing to the view of yaw and pitch (degrees).
    static void SwingTo(float yaw, float pitch) {
        if (!instance) return;
        instance->MirelSpinOn = true;
        instance->MirelOrbitX = yaw;
        instance->MirelOrbitY = pitch;
    }
    // The view the garage opens with.
    static constexpr float InitialYaw = -33, InitialPitch = 4;

    void Start() override;
    // The orbit, then the view preset: after the frame's updates, so the camera follows where its
    // target has gone.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Orbit();
    void SwingToPreset();
    void Place();

    float invertX_ = 1, invertY_ = 1, invertZoom_ = 1, autoRotateDirection_ = 1;
};

} // namespace rw

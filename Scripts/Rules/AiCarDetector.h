#pragma once

#include "Platform/Component.h"

#include <vector>

namespace rw {

class AudioSource;
class GameObject;
class WaypointFollower;

// The detector in front of a traffic car (on a child of the car, whose path follower moves it). The
// car stops while the player's car, another car, a person, a rock, a deer or a traffic-light blocker is in
// front of it, and drives on at its own speed when one of them leaves. It does not count what is
// inside: the first to leave sets it moving again. A car the player's car holds up sounds its horn.
class AiCarDetector : public Component {
public:
    // The car's wheels, each turned by its wheel spinner.
    std::vector<Ref<GameObject>> wheelsObj;
    // Read when the detector starts: the first wheel's spin speed and the car's movement speed.
    float initialWheelsSpeed = 0;
    float initialMovementSpeed = 0;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;

private:
    // The path follower on the detector's parent.
    WaypointFollower* Follower() const;
    void SetSpeeds(float wheelSpeed, float movementSpeed);

    AudioSource* horn_ = nullptr;
};

} // namespace rw

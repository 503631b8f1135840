#pragma once

#include "Platform/Component.h"
#include "Platform/HierarchyCache.h"
#include "Platform/Math.h"

#include <vector>

namespace rw {

class AudioSource;
class MeshRenderer;
class Rigidbody;
class VehicleController;

// What the car sounds like beyond its engine, from the car: its tyres squealing on asphalt
// ("tyres/squeal_asphalt") or skidding on grass ("tyres/skid_grass") as they slide sideways, a knock
// when it hits something ("impact/light", "impact/medium", "impact/heavy": the harder the hit, the
// heavier and the louder), and the indicator's relay ticking ("car/indicator_tick") each time the
// indicators light up or go dark while they are on. On the car's own object.
class CarSounds : public Component {
public:
    // 0 to 1.
    float volume = 1;

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnCollisionEnter(GameObject& other) override;

    // Metres a second the car's speed changes in a hit at the least, to be heard; and where a hit is
    // heard as medium and as heavy.
    static constexpr float SoftestHit = 1.0f, MediumHit = 3.0f, HeavyHit = 7.0f;

private:
    AudioSource& NewSource(const char* clip, bool loop);
    // Whether the ground under the point is grass (the box it stands on is drawn with "Grass").
    bool OnGrass(Vector3 point);
    void Hit(float strength);

    VehicleController* car_ = nullptr;
    Rigidbody* body_ = nullptr;
    AudioSource* squeal_ = nullptr;
    AudioSource* skid_ = nullptr;
    AudioSource* impacts_[3] = {};
    AudioSource* tick_ = nullptr;
    HierarchyCache<std::vector<MeshRenderer*>> grounds_;
    Vector3 lastVelocity_;
    // A hit is heard a few steps after its first touch, at the largest change of speed meanwhile.
    int hitSteps_ = 0;
    float hitStrength_ = 0;
    bool lit_ = false;
};

} // namespace rw

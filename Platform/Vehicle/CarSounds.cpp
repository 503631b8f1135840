#include "Platform/Vehicle/CarSounds.h"

#include "Platform/Audio/AudioSource.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Transform.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace rw {

static const auto carSoundsRegistration = Reflect<CarSounds>("CarSounds").Field("volume", &CarSounds::volume);

namespace {

// Metres a second of sideways sliding a tyre is heard from (a careful turn slides a little over 2),
// and at full loudness.
constexpr float QuietestSlide = 2.5f, LoudestSlide = 7.0f;
// Metres a second of change that make a hit as loud as it gets.
constexpr float LoudestHit = 12.0f;
// Physics steps a hit is measured over.
constexpr int HitSteps = 3;
constexpr float CarHeardNear = 6, CarHeardFar = 120;

} // namespace

AudioSource& CarSounds::NewSource(const char* clip, bool loop) {
    return AudioSource::AddTo(gameObject(), clip, {.loop = loop, .near = CarHeardNear, .far = CarHeardFar});
}

void CarSounds::Awake() {
    car_ = gameObject().GetComponent<VehicleController>();
    body_ = gameObject().GetComponent<Rigidbody>();
    squeal_ = &NewSource("tyres/squeal_asphalt", true);
    skid_ = &NewSource("tyres/skid_grass", true);
    impacts_[0] = &NewSource("impact/light", false);
    impacts_[1] = &NewSource("impact/medium", false);
    impacts_[2] = &NewSource("impact/heavy", false);
    tick_ = &NewSource("car/indicator_tick", false);
}

void CarSounds::OnDisable() {
    hitSteps_ = 0;
    lit_ = false;
}

void CarSounds::FixedUpdate() {
    if (!body_) return;
    const Vector3 velocity = body_->velocity();
    if (hitSteps_ > 0) {
        hitStrength_ = std::max(hitStrength_, (velocity - lastVelocity_).magnitude());
        if (--hitSteps_ == 0) Hit(hitStrength_);
    }
    lastVelocity_ = velocity;
}

void CarSounds::OnCollisionEnter(GameObject& /*other*/) {
    if (!body_ || hitSteps_ > 0) return;
    hitStrength_ = (body_->velocity() - lastVelocity_).magnitude();
    hitSteps_ = HitSteps;
}

void CarSounds::Hit(float strength) {
    if (strength < SoftestHit) return;
    AudioSource& sound = *impacts_[strength >= HeavyHit ? 2 : strength >= MediumHit ? 1 : 0];
    sound.volume = volume * std::clamp(strength / LoudestHit, 0.1f, 1.0f);
    sound.Play();
}

bool CarSounds::OnGrass(Vector3 point) {
    const auto& grounds = grounds_.Get([] {
        std::vector<MeshRenderer*> boxes;
        for (MeshRenderer* r : GameObject::FindObjectsOfType<MeshRenderer>(true)) {
            const MeshFilter* shape = r->gameObject().GetComponent<MeshFilter>();
            if (shape && shape->model.empty() && shape->mesh == "box") boxes.push_back(r);
        }
        return boxes;
    });
    // The highest box whose top lies under the point, within a hand's breadth.
    const MeshRenderer* under = nullptr;
    float top = -1e9f;
    for (const MeshRenderer* r : grounds) {
        if (!r->isActiveAndEnabled()) continue;
        const Transform& box = r->transform();
        const Vector3 local = box.InverseTransformPoint(point);
        if (std::fabs(local.x) > 0.5f || std::fabs(local.z) > 0.5f) continue;
        const float boxTop = box.TransformPoint({local.x, 0.5f, local.z}).y;
        if (boxTop > point.y + 0.15f || boxTop < point.y - 0.5f || boxTop <= top) continue;
        top = boxTop;
        under = r;
    }
    const Material* material = under ? under->sharedMaterial() : nullptr;
    return material && material->name == "Grass";
}

void CarSounds::LateUpdate() {
    if (!car_) return;
    if (car_->indicatorsLit() != lit_) {
        lit_ = !lit_;
        tick_->volume = volume * 0.6f;
        tick_->Play();
    }
    // The wheel that slides the most, and where it touches the ground.
    float slide = 0;
    Vector3 contact;
    for (WheelCollider* wheel : {car_->FrontLeftWheelCollider, car_->FrontRightWheelCollider,
                                 car_->RearLeftWheelCollider, car_->RearRightWheelCollider}) {
        if (!wheel || wheel->sidewaysSlip() <= slide) continue;
        slide = wheel->sidewaysSlip();
        contact = wheel->transform().position() -
                  wheel->transform().up() * (wheel->suspensionLength() + wheel->radius);
    }
    const bool sliding = slide >= QuietestSlide;
    const bool grass = sliding && OnGrass(contact);
    const float loudness =
        volume * std::clamp((slide - QuietestSlide) / (LoudestSlide - QuietestSlide), 0.2f, 1.0f);
    for (AudioSource* tyres : {squeal_, skid_}) {
        const bool on = sliding && (tyres == skid_) == grass;
        tyres->volume = loudness;
        if (on && !tyres->isPlaying()) tyres->Play();
        if (!on && tyres->isPlaying()) tyres->Stop();
    }
}

} // namespace rw

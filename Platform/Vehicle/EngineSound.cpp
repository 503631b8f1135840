#include "Platform/Vehicle/EngineSound.h"

#include "Platform/Audio/AudioSource.h"
#include "Platform/Audio/SoundStage.h"
#include "Platform/GameObject.h"
#include "Platform/Math.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"
#include "Platform/Vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rw {

static const auto engineSoundRegistration =
    Reflect<EngineSound>("EngineSound").Field("volume", &EngineSound::volume);

namespace {

constexpr const char* LayerClips[] = {"engine/idle", "engine/low", "engine/mid", "engine/high"};
// The revolutions a layer is taken to be recorded at when the index does not say.
constexpr float RecordedRpm[] = {900, 2000, 3500, 5500};
constexpr float RedlineRpm = 7000;
// Heard in full within this many metres of the car: the driver's own engine.
constexpr float EngineHeardNear = 6, EngineHeardFar = 150;
// How fast the load the engine is heard under follows the throttle, a second.
constexpr float LoadFollow = 6;
// Seconds a gear change holds the clutch in, as heard: a little longer than the gearbox takes.
constexpr float ShiftSeconds = 0.3f;

} // namespace

AudioSource& EngineSound::NewSource(const char* clip, bool loop) {
    return AudioSource::AddTo(gameObject(), clip,
                              {.loop = loop, .near = EngineHeardNear, .far = EngineHeardFar});
}

void EngineSound::Awake() {
    car_ = gameObject().GetComponentInParent<VehicleController>();
    for (std::size_t i = 0; i < layers_.size(); ++i) layers_[i] = &NewSource(LayerClips[i], true);
    turbo_ = &NewSource("engine/turbo_whistle", true);
    nitrous_ = &NewSource("engine/nitrous", true);
    start_ = &NewSource("engine/start", false);
    gearChange_ = &NewSource("engine/gear_change", false);
}

void EngineSound::OnDisable() {
    running_ = false;
}

void EngineSound::Keep(AudioSource& source, bool playing, float loudness, float pitch) {
    source.volume = loudness;
    source.pitch = pitch;
    if (playing && !source.isPlaying()) source.Play();
    if (!playing && source.isPlaying()) source.Stop();
}

void EngineSound::LateUpdate() {
    SoundStage* stage = SoundStage::Find();
    if (!car_ || !stage) return;
    if (layerRpm_[0] == 0)
        for (std::size_t i = 0; i < layers_.size(); ++i) {
            const SoundEntry* entry = stage->bank().catalog().Find(LayerClips[i]);
            layerRpm_[i] = entry && entry->rpm > 0 ? entry->rpm : RecordedRpm[i];
        }
    const bool running = car_->engineRunning() || car_->engineStarting();
    if (running && !running_) start_->Play();
    float rpm = std::max(car_->engineRPM(), layerRpm_[0] * 0.8f);
    shiftLeft_ -= Time::deltaTime();
    if (running && running_ && car_->currentGear() != gear_ && car_->currentGear() > 0 && gear_ > 0) {
        gearChange_->Play();
        shiftLeft_ = ShiftSeconds;
        shiftRpm_ = rpm;
    }
    if (shiftLeft_ > 0) rpm = std::min(rpm, shiftRpm_);
    running_ = running;
    gear_ = car_->currentGear();

    load_ += (Mathf::Clamp01(car_->throttleInput) - load_) * std::min(1.0f, Time::deltaTime() * LoadFollow);
    const float loudness = volume * (0.55f + 0.45f * load_);
    // Each neighbouring pair of layers shares the revolutions between them, at equal power.
    std::array<float, 4> weights{};
    if (rpm <= layerRpm_[0]) {
        weights[0] = 1;
    } else if (rpm >= layerRpm_[3]) {
        weights[3] = 1;
    } else {
        for (std::size_t i = 0; i + 1 < layers_.size(); ++i)
            if (rpm < layerRpm_[i + 1]) {
                const float t = (rpm - layerRpm_[i]) / (layerRpm_[i + 1] - layerRpm_[i]);
                weights[i] = std::cos(t * std::numbers::pi_v<float> / 2);
                weights[i + 1] = std::sin(t * std::numbers::pi_v<float> / 2);
                break;
            }
    }
    const bool heard = car_->engineRunning();
    for (std::size_t i = 0; i < layers_.size(); ++i)
        Keep(*layers_[i], heard, loudness * weights[i], std::clamp(rpm / layerRpm_[i], 0.25f, 4.0f));
    const float share = rpm / RedlineRpm;
    Keep(*turbo_, heard && car_->useTurbo, volume * 0.5f * load_ * share * share, 0.6f + 0.8f * share);
    Keep(*nitrous_, heard && car_->useNOS && car_->nosInput, volume, 1);
}

} // namespace rw

#pragma once

#include "Platform/Component.h"

#include <array>

namespace rw {

class AudioSource;
class VehicleController;

// The car's engine as it sounds, from the car: four recorded layers ("engine/idle", "engine/low",
// "engine/mid", "engine/high") crossfaded by the revolutions, each played at the revolutions over
// those it was recorded at (as the sound set's index states them), louder under load; the start as
// the engine starts, a knock at each gear change with the pitch dropping to the new gear's
// revolutions, and the turbo's whistle and the nitrous where the
// car's engine level has them. On the car's engine-sound object (RealisticSoundObj), which the game
// switches on where the car is driven or shown.
class EngineSound : public Component {
public:
    // 0 to 1.
    float volume = 0.8f;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    AudioSource& NewSource(const char* clip, bool loop);
    void Keep(AudioSource& source, bool playing, float loudness, float pitch);

    Ref<VehicleController> car_; // the car it is on, a parent object's
    std::array<AudioSource*, 4> layers_{};
    AudioSource* turbo_ = nullptr;
    AudioSource* nitrous_ = nullptr;
    AudioSource* start_ = nullptr;
    AudioSource* gearChange_ = nullptr;
    std::array<float, 4> layerRpm_{};
    float load_ = 0;
    bool running_ = false;
    int gear_ = 0;
    // Through a gear change the clutch is in: the engine is heard at the revolutions it changed at
    // (not flaring), until they fall below them in the new gear.
    float shiftLeft_ = 0;
    float shiftRpm_ = 0;
};

} // namespace rw

#pragma once

#include <cstdint>
#include <memory>

namespace rw {

class Engine;

// Plays the game's AudioSources on the sound card. There are no sound files: each clip is made by
// code from its name. "engine" is a rough saw-and-pulse motor whose pitch follows the RPM of the car
// it sits on (or the player's car); "checkpoint" a short rising two-tone chime; "menu" a simple
// looping tune; any other clip a short blip. Sources mix at their volume and pitch, under
// AudioListener's volume, and fall silent while AudioListener is paused.
//
// Update once per frame, after the engine's step: it starts voices whose source played (or played
// again), follows stops, settings and one-shots, and tells a source when its clip has ended.
class AudioDevice {
public:
    // Opens the default output; without one (no sound card) it stays silent and says so once.
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool open() const;
    void Update(Engine& engine);

private:
    struct Mixer;
    std::unique_ptr<Mixer> mixer_;
};

} // namespace rw

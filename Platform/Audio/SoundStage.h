#pragma once

#include "Platform/Audio/Mixer.h"
#include "Platform/Audio/SoundBank.h"
#include "Platform/EngineSystem.h"
#include "Platform/HierarchyCache.h"
#include "Platform/Math.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace rw {

class AudioListener;
class AudioSource;
class Camera;
class Transform;
class WavRecorder;

// Plays what a mixer mixes, pulling it as it goes (the sound card); it stops when destroyed.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Whether it plays (a machine without a sound card has nothing to open).
    virtual bool open() const = 0;
};

// The scene's sound. After each frame every playing AudioSource is a voice of the mixer, heard from
// the AudioListener (or, without one, the main camera): a source placed in the world sounds fainter
// with the distance, on the side it stands, and higher while it comes closer and lower while it goes
// away (passing cars). One-shots and the interface's sounds are voices of their own. Everything sounds
// under AudioListener's volume, and nothing while it is paused.
//
// Either a sound output (the sound card) pulls the mixer as it plays, or the stage mixes each frame's
// length of sound itself after the frame: headless runs and tests, in game time.
class SoundStage final : public EngineSystem {
public:
    // Plays the clips of `soundsDir` (a content folder's Sounds/).
    explicit SoundStage(std::filesystem::path soundsDir);
    ~SoundStage() override;

    // The running engine's stage, or nullptr when it has none (nothing is heard).
    static SoundStage* Find();

    Mixer& mixer() { return mixer_; }
    SoundBank& bank() { return bank_; }
    // From now on the output pulls the mixer as it plays, when it could be opened; it goes with the
    // stage, before the mixer.
    void PlayOn(std::unique_ptr<SoundOutput> output);
    // Writes everything mixed from now on to the recorder's file.
    void Record(std::unique_ptr<WavRecorder> recorder);

    void FrameEnd() override;

private:
    struct Ears {
        bool present = false;
        Vector3 position;
        Quaternion rotation;
        Vector3 velocity;
    };
    void FindEars(float dt);
    void Follow(AudioSource& source, float dt);
    // How the source's clip sounds from where it stands. `follow` for the source's own voice, which
    // follows its motion frame to frame; a one-shot takes the motion as it was.
    VoiceSound Place(AudioSource& source, const SoundClip& clip, float dt, bool follow);

    SoundBank bank_;
    Mixer mixer_;
    std::unique_ptr<WavRecorder> recorder_;
    std::unique_ptr<SoundOutput> output_;
    HierarchyCache<std::vector<AudioSource*>> sources_;
    HierarchyCache<std::vector<AudioListener*>> listeners_;
    HierarchyCache<std::vector<Camera*>> cameras_;
    Ears ears_;
    bool earsPlaced_ = false;
    Vector3 lastEars_;
    // The voices of sources this frame and the last; the ones no source holds any longer stop.
    std::vector<Mixer::Voice> held_, holding_;
    // A frame's mixed sound, and the part of a frame left over for the next one.
    std::vector<float> block_;
    double owed_ = 0;
};

} // namespace rw

#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rw {

struct SoundClip;

// A sound clip, by name ("engine/idle", "ui/click"): the sound file Sounds/<name>.ogg of the content.
using AudioClip = std::string;

// Plays a clip, flat or from the object's place. The state here is what the sound stage plays: it
// starts its voice over whenever playCount() grows, follows isPlaying() and the settings, and reports
// the end of a clip that does not loop.
class AudioSource : public Component {
public:
    // A source that code adds to `owner`: still until it is told to play, placed in space, heard at
    // full loudness up to `near` metres and not past `far`.
    struct InSpace {
        bool loop = false;
        float near = 1;
        float far = 500;
    };
    static AudioSource& AddTo(GameObject& owner, const AudioClip& clip, InSpace place);

    AudioClip clip;
    // 0 to 1.
    float volume = 1;
    // 1 plays at normal speed and pitch; 2 an octave higher and twice as fast.
    float pitch = 1;
    bool loop = false;
    // Starts the clip each time the source is enabled on an active object.
    bool playOnAwake = true;
    // Seconds into the clip at which Play starts it.
    float time = 0;
    // 0 heard flat, as the interface is; 1 heard from the object's place, nearer louder and on its side.
    float spatialBlend = 0;
    // Metres: full loudness up to minDistance, then fainter with the distance, silent past maxDistance.
    float minDistance = 1;
    float maxDistance = 500;
    // How much coming closer raises the pitch and going away lowers it: 0 not at all, 1 as in the air.
    float dopplerLevel = 1;

    // Plays the clip from its start. Sources that are disabled or on inactive objects do not play.
    void Play();
    void Stop();
    // Holds the clip where it is; UnPause goes on from there.
    void Pause();
    void UnPause();
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    // Grows by one each time Play starts the clip over.
    std::uint32_t playCount() const { return playCount_; }

    // A clip played once over whatever the source plays, at `volumeScale` times its volume.
    struct OneShot {
        AudioClip clip;
        float volumeScale = 1;
    };
    void PlayOneShot(const AudioClip& oneShotClip, float volumeScale);
    // The one-shots asked for since the last call, for the back end to play.
    std::vector<OneShot> TakeOneShots();

    // The back end: the clip reached its end without looping.
    void ClipEnded();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class SoundStage;
    // What the sound stage keeps of the source's voice.
    struct Playback {
        std::uint32_t voice = 0;
        std::uint32_t plays = 0;
        const SoundClip* clip = nullptr;
        bool placed = false;
        Vector3 lastPosition;
        Vector3 velocity;
    };
    Playback playback_;

    enum class State { Stopped, Playing, Paused };
    State state_ = State::Stopped;
    std::uint32_t playCount_ = 0;
    std::vector<OneShot> oneShots_;
};

} // namespace rw

#include "Platform/Audio/AudioSource.h"

#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

#include <utility>

namespace rw {

static const auto audioSourceRegistration = Reflect<AudioSource>("AudioSource")
                                                .Field("clip", &AudioSource::clip)
                                                .Field("volume", &AudioSource::volume)
                                                .Field("pitch", &AudioSource::pitch)
                                                .Field("loop", &AudioSource::loop)
                                                .Field("playOnAwake", &AudioSource::playOnAwake)
                                                .Field("time", &AudioSource::time)
                                                .Field("spatialBlend", &AudioSource::spatialBlend)
                                                .Field("minDistance", &AudioSource::minDistance)
                                                .Field("maxDistance", &AudioSource::maxDistance)
                                                .Field("dopplerLevel", &AudioSource::dopplerLevel)
                                                .Operation("Play", &AudioSource::Play)
                                                .Operation("Stop", &AudioSource::Stop)
                                                .Operation("Pause", &AudioSource::Pause)
                                                .Operation("UnPause", &AudioSource::UnPause)
                                                .Operation("PlayOneShot", &AudioSource::PlayOneShot);

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("The AudioSource on '" + gameObject().name +
                          "' cannot play: it is disabled or inactive");
        return;
    }
    state_ = State::Playing;
    ++playCount_;
}

void AudioSource::Stop() {
    state_ = State::Stopped;
}

void AudioSource::Pause() {
    // A stopped source stays stopped, so a later UnPause cannot start it.
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ == State::Paused) state_ = State::Playing;
}

void AudioSource::PlayOneShot(const AudioClip& oneShotClip, float volumeScale) {
    // Dropped without a warning when the source is off, unlike Play.
    if (isActiveAndEnabled()) oneShots_.push_back({oneShotClip, volumeScale});
}

std::vector<AudioSource::OneShot> AudioSource::TakeOneShots() {
    // Handing over the whole queue and leaving it empty makes each one-shot come out once.
    return std::exchange(oneShots_, {});
}

void AudioSource::ClipEnded() {
    // A looping source has no end, so a report for one changes nothing.
    if (!loop) state_ = State::Stopped;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    state_ = State::Stopped;
    oneShots_.clear();
}

AudioSource& AudioSource::AddTo(GameObject& owner, const AudioClip& clip, InSpace place) {
    auto& source = owner.AddComponent<AudioSource>();
    source.Stop();
    source.playOnAwake = false;
    source.clip = clip;
    source.loop = place.loop;
    source.spatialBlend = 1;
    source.minDistance = place.near;
    source.maxDistance = place.far;
    return source;
}

} // namespace rw

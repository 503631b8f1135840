#include "Platform/Audio/SoundStage.h"

#include "Platform/Audio/AudioListener.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Audio/InterfaceSound.h"
#include "Platform/Audio/WavRecorder.h"
#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Time.h"
#include "Platform/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rw {
namespace {

// Metres a second sound travels, and the fastest a source or the ears are taken to move (a jump of a
// respawn is no speed).
constexpr float SpeedOfSound = 343;
constexpr float FastestMotion = 100;
// Frames shorter than this tell no speed (the paused game's).
constexpr float ShortestMeasure = 1e-4f;
// How far a source is heard past its maxDistance, as a share of it, while it fades out.
constexpr float FadeBeyond = 0.25f;

// A speed measured frame to frame, smoothed a little so that uneven frames do not wobble the pitch.
Vector3 Measured(Vector3 previous, Vector3 from, Vector3 to, float dt) {
    Vector3 v = (to - from) * (1.0f / dt);
    const float speed = v.magnitude();
    if (!std::isfinite(speed) || speed > FastestMotion) v = previous;
    return previous * 0.5f + v * 0.5f;
}

// Loudness at `distance`: full up to `near`, falling as 1 / distance, fading out past `far`.
float Rolloff(float distance, float near, float far) {
    near = std::max(near, 0.01f);
    far = std::max(far, near);
    float gain = near / std::clamp(distance, near, far);
    if (distance > far) gain *= std::clamp(1 - (distance - far) / (FadeBeyond * far), 0.0f, 1.0f);
    return gain;
}

float Between(float value, float low, float high) {
    return std::isfinite(value) ? std::clamp(value, low, high) : low;
}

} // namespace

SoundStage::SoundStage(std::filesystem::path soundsDir) : bank_(std::move(soundsDir)) {
    held_.reserve(Mixer::MaxVoices);
    holding_.reserve(Mixer::MaxVoices);
    // The interface's sounds of an earlier run are not this one's.
    InterfaceSound::Take();
}

SoundStage::~SoundStage() {
    output_.reset();
    mixer_.SetSink(nullptr);
}

void SoundStage::PlayOn(std::unique_ptr<SoundOutput> output) {
    if (output && output->open()) output_ = std::move(output);
}

SoundStage* SoundStage::Find() {
    return Engine::Running() ? Engine::Current().GetSystem<SoundStage>() : nullptr;
}

void SoundStage::Record(std::unique_ptr<WavRecorder> recorder) {
    mixer_.SetSink(recorder.get());
    recorder_ = std::move(recorder);
}

void SoundStage::FindEars(float dt) {
    const Transform* at = nullptr;
    for (AudioListener* listener :
         listeners_.Get([] { return GameObject::FindObjectsOfType<AudioListener>(true); }))
        if (listener->isActiveAndEnabled()) {
            at = &listener->transform();
            break;
        }
    if (!at)
        for (Camera* camera : cameras_.Get([] { return GameObject::FindObjectsOfType<Camera>(true); }))
            if (camera->isActiveAndEnabled() && camera->gameObject().CompareTag("MainCamera")) {
                at = &camera->transform();
                break;
            }
    ears_.present = at != nullptr;
    if (!at) {
        earsPlaced_ = false;
        return;
    }
    const Vector3 position = at->position();
    if (earsPlaced_ && dt >= ShortestMeasure)
        ears_.velocity = Measured(ears_.velocity, lastEars_, position, dt);
    if (!earsPlaced_) ears_.velocity = Vector3::zero();
    earsPlaced_ = true;
    lastEars_ = position;
    ears_.position = position;
    ears_.rotation = at->rotation();
}

VoiceSound SoundStage::Place(AudioSource& source, const SoundClip& clip, float dt, bool follow) {
    VoiceSound sound;
    sound.loop = source.loop || clip.entry.loop;
    sound.paused = source.isPaused();
    sound.pitch = Between(source.pitch, 0.01f, 4);
    float gain = Between(source.volume, 0, 1);
    const float blend = Between(source.spatialBlend, 0, 1);
    AudioSource::Playback& playback = source.playback_;
    if (blend > 0 && ears_.present) {
        const Vector3 position = source.transform().position();
        if (follow) {
            if (playback.placed && dt >= ShortestMeasure)
                playback.velocity = Measured(playback.velocity, playback.lastPosition, position, dt);
            if (!playback.placed) playback.velocity = Vector3::zero();
            playback.placed = true;
            playback.lastPosition = position;
        }
        const Vector3 offset = position - ears_.position;
        const float distance = offset.magnitude();
        // Where the source stands as the ears see it: to the right is +x.
        const Vector3 seen = ears_.rotation.inverse() * offset;
        const float side = distance > 1e-3f ? Between(seen.x / distance, -1, 1) * blend : 0.0f;
        const float angle = (side + 1) * std::numbers::pi_v<float> / 4;
        sound.left = std::min(1.0f, std::numbers::sqrt2_v<float> * std::cos(angle));
        sound.right = std::min(1.0f, std::numbers::sqrt2_v<float> * std::sin(angle));
        gain *= 1 + (Rolloff(distance, source.minDistance, source.maxDistance) - 1) * blend;
        if (distance > 1e-3f) {
            // From the source towards the ears: each speed along it.
            const Vector3 towards = offset * (-1.0f / distance);
            const float sourceSpeed = Vector3::Dot(playback.velocity, towards);
            const float earsSpeed = Vector3::Dot(ears_.velocity, towards);
            const float shift = (SpeedOfSound - earsSpeed) / std::max(SpeedOfSound - sourceSpeed, 1.0f);
            sound.pitch *= Between(1 + (shift - 1) * Between(source.dopplerLevel, 0, 5) * blend, 0.25f, 4);
        }
    }
    sound.left *= gain;
    sound.right *= gain;
    return sound;
}

void SoundStage::Follow(AudioSource& source, float dt) {
    AudioSource::Playback& playback = source.playback_;
    const bool live = source.isActiveAndEnabled();
    for (const AudioSource::OneShot& shot : source.TakeOneShots()) {
        const std::shared_ptr<const SoundClip> clip = shot.clip.empty() ? nullptr : bank_.Get(shot.clip);
        if (!live || !clip) continue;
        VoiceSound sound = Place(source, *clip, dt, false);
        sound.loop = false;
        const float scale = Between(shot.volumeScale, 0, 1);
        sound.left *= scale;
        sound.right *= scale;
        mixer_.Play(clip, sound);
    }
    bool restart = source.playCount() != playback.plays;
    playback.plays = source.playCount();
    if ((!source.isPlaying() && !source.isPaused()) || source.clip.empty()) {
        if (playback.voice) mixer_.Stop(playback.voice);
        playback.voice = 0;
        playback.clip = nullptr;
        playback.placed = false;
        return;
    }
    const std::shared_ptr<const SoundClip> clip = bank_.Get(source.clip);
    if (clip.get() != playback.clip) restart = true;
    if (restart) {
        if (playback.voice) mixer_.Stop(playback.voice);
        playback.voice = 0;
        playback.clip = clip.get();
        playback.placed = false;
        if (clip) playback.voice = mixer_.Play(clip, Place(source, *clip, dt, true), source.time);
    }
    // Ended, or never heard (its file cannot be played, or every voice is busy).
    if (!playback.voice || !mixer_.Playing(playback.voice)) {
        playback.voice = 0;
        if (!restart || !clip || !(source.loop || clip->entry.loop)) source.ClipEnded();
        return;
    }
    if (!restart) mixer_.Set(playback.voice, Place(source, *clip, dt, true));
    holding_.push_back(playback.voice);
}

void SoundStage::FrameEnd() {
    const float dt = Time::deltaTime();
    FindEars(dt);
    mixer_.SetMaster(AudioListener::paused() ? 0.0f : AudioListener::volume());
    holding_.clear();
    for (AudioSource* source : sources_.Get([] { return GameObject::FindObjectsOfType<AudioSource>(true); }))
        Follow(*source, dt);
    // A source gone (destroyed, or another scene's) leaves its voice behind: it stops.
    for (const Mixer::Voice voice : held_)
        if (std::find(holding_.begin(), holding_.end(), voice) == holding_.end()) mixer_.Stop(voice);
    held_.swap(holding_);
    for (const InterfaceSound::Cue& cue : InterfaceSound::Take()) {
        const std::shared_ptr<const SoundClip> clip = cue.clip.empty() ? nullptr : bank_.Get(cue.clip);
        if (!clip) continue;
        VoiceSound sound;
        sound.left = sound.right = Between(cue.volume, 0, 1);
        mixer_.Play(clip, sound);
    }
    if (!output_) {
        owed_ += static_cast<double>(Time::unscaledDeltaTime()) * Mixer::Rate;
        const auto frames = static_cast<int>(owed_);
        owed_ -= frames;
        block_.resize(static_cast<std::size_t>(2 * frames));
        mixer_.Mix(block_.data(), frames);
    }
    if (recorder_)
        if (const std::string failure = recorder_->TakeFailure(); !failure.empty()) Debug::LogError(failure);
}

} // namespace rw

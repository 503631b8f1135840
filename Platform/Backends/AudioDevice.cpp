/*
 * Makes the game's sounds from formulas, with no sound files, and plays them through SDL. Update
 * copies the state of the AudioSources into voices, while SDL's audio thread calls Mix to turn
 * those voices into samples. Both threads use the voices, so Update holds the device lock while it
 * touches them. What comes back is a voice's ended flag, which Update passes on to its source as
 * ClipEnded. When no device opens, Update returns at once.
 */
#include "Platform/Backends/AudioDevice.h"

#include "Platform/Audio/AudioListener.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace rw {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

enum class Sound { Engine, Checkpoint, Menu, Blip };

// The first match wins, so "menu_engine" is an engine; a name with none of these words gives a
// blip.
Sound SoundOf(const std::string& clip) {
    if (clip.find("engine") != std::string::npos) return Sound::Engine;
    if (clip.find("checkpoint") != std::string::npos) return Sound::Checkpoint;
    if (clip.find("menu") != std::string::npos) return Sound::Menu;
    return Sound::Blip;
}

// Seconds a clip lasts before it loops or ends.
float LengthOf(Sound sound) {
    switch (sound) {
    case Sound::Engine:
        return 1.0f;
    case Sound::Checkpoint:
        return 0.45f;
    case Sound::Menu:
        return 4.0f;
    case Sound::Blip:
        return 0.12f;
    }
    return 0.1f;
}

// Rises in a straight line to 1 over the attack, then fades; one decay time later it is at about
// 0.37.
float Envelope(float t, float attack, float decay) {
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

float Tone(float frequency, float t) {
    return std::sin(kTwoPi * frequency * t);
}

// The "menu" tune: a bar of eighth notes, as semitones above A3 (220 Hz), looping every 4 seconds.
constexpr int kTune[] = {3, 7, 10, 15, 14, 10, 7, 10, 5, 8, 12, 17, 15, 12, 8, 7};

float MenuSample(float t) {
    constexpr float kNote = 0.25f;
    // At t = 1.1 the index is 4, so the note is 14 semitones up, about 494 Hz, and 0.1 seconds
    // old. Sixteen notes of 0.25 seconds fill the 4 seconds LengthOf gives, so the tune loops on a
    // whole bar.
    const int index = static_cast<int>(t / kNote) % static_cast<int>(std::size(kTune));
    const float inNote = std::fmod(t, kNote);
    const float frequency = 220.0f * std::exp2(kTune[index] / 12.0f);
    const float voice = Tone(frequency, t) * 0.7f + Tone(frequency * 2, t) * 0.2f;
    const float bass = Tone(frequency / 4, t) * 0.25f;
    return (voice * Envelope(inNote, 0.01f, 0.12f) + bass) * 0.5f;
}

float CheckpointSample(float t) {
    const float first = t < 0.15f ? Tone(880, t) * Envelope(t, 0.005f, 0.08f) : 0;
    // Starts before the first note is cut off, so the two overlap from 0.12 to 0.15 seconds.
    const float second = t >= 0.12f ? Tone(1318.5f, t) * Envelope(t - 0.12f, 0.005f, 0.12f) : 0;
    return (first + second) * 0.6f;
}

float BlipSample(float t) {
    return Tone(660, t) * Envelope(t, 0.004f, 0.03f) * 0.5f;
}

struct Voice {
    Sound sound = Sound::Blip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playing = true;
    double time = 0; // seconds into the clip, at its own speed
    bool ended = false;
    // The engine: the motor's firing rate and how hard it runs (0 to 1).
    float engineHz = 30;
    float engineLoad = 0;
    float enginePhase = 0;
    float engineGain = 0; // follows whether the engine runs, without clicks
    float engineTarget = 0;
    float lowPass = 0;
};

float EngineSample(Voice& v, float dt) {
    // Closes the gap to the target by a share of 8 * dt per sample, nearly all of it within half a
    // second; the limit of 1 prevents overshoot.
    v.engineGain += (v.engineTarget - v.engineGain) * std::min(1.0f, dt * 8);
    v.enginePhase += v.engineHz * v.pitch * dt;
    // The phase is carried on rather than worked out from time, so a changing engine speed bends
    // the pitch without a jump in the wave.
    v.enginePhase -= std::floor(v.enginePhase);
    const float saw = 2 * v.enginePhase - 1;
    // 0.3 of the cycle at 1 and 0.7 at -0.43 average out near 0, so the pulse adds almost no
    // constant offset.
    const float pulse = v.enginePhase < 0.3f ? 1.0f : -0.43f;
    const float raw = saw * (0.55f + 0.25f * v.engineLoad) + pulse * 0.35f;
    // Smooth the edges a little: a motor, not a buzzer.
    v.lowPass += (raw - v.lowPass) * 0.35f;
    return v.lowPass * 0.45f * v.engineGain;
}

} // namespace

struct AudioDevice::Mixer {
    SDL_AudioDeviceID device = 0;
    bool startedAudio = false;
    int rate = 48000;
    // Voices of the sources, by source; one-shots apart. Touched by the sound thread under the lock.
    std::map<const AudioSource*, Voice> sources;
    // The playCount last acted on; a different count means the source was started again.
    std::map<const AudioSource*, std::uint32_t> playCounts;
    std::vector<Voice> oneShots;
    float master = 1;

    static void Callback(void* self, Uint8* stream, int bytes) {
        static_cast<Mixer*>(self)->Mix(reinterpret_cast<float*>(stream),
                                       bytes / static_cast<int>(sizeof(float)));
    }

    float Sample(Voice& v, float dt) {
        if (!v.playing || v.ended) return 0;
        const float length = LengthOf(v.sound);
        if (v.time >= length) {
            if (!v.loop) {
                v.ended = true;
                return 0;
            }
            // Keeps the bit of time past the end, so loops do not drift.
            v.time = std::fmod(v.time, static_cast<double>(length));
        }
        const float t = static_cast<float>(v.time);
        // An engine's pitch already goes into its phase, so its clip time runs at plain speed.
        v.time += dt * (v.sound == Sound::Engine ? 1.0f : v.pitch);
        switch (v.sound) {
        case Sound::Engine:
            return EngineSample(v, dt);
        case Sound::Checkpoint:
            return CheckpointSample(t);
        case Sound::Menu:
            return MenuSample(t);
        case Sound::Blip:
            return BlipSample(t);
        }
        return 0;
    }

    void Mix(float* out, int count) {
        const float dt = 1.0f / static_cast<float>(rate);
        for (int i = 0; i < count; ++i) {
            float sum = 0;
            for (auto& [source, voice] : sources) sum += Sample(voice, dt) * voice.volume;
            for (auto& voice : oneShots) sum += Sample(voice, dt) * voice.volume;
            // A soft limit keeps many sources from clipping harshly.
            out[i] = std::tanh(sum * master);
        }
    }
};

AudioDevice::AudioDevice() : mixer_(std::make_unique<Mixer>()) {
    // If other code has started SDL audio, shutting it down is left to that code.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Debug::LogWarning(std::string("No sound: ") + SDL_GetError());
            return;
        }
        mixer_->startedAudio = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &Mixer::Callback;
    want.userdata = mixer_.get();
    // Only the rate may differ from what was asked, so Mix can rely on one channel of floats.
    mixer_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!mixer_->device) {
        Debug::LogWarning(std::string("No sound: ") + SDL_GetError());
        return;
    }
    // The device opens paused, so the real rate is in place before Mix first runs.
    mixer_->rate = have.freq;
    SDL_PauseAudioDevice(mixer_->device, 0);
}

AudioDevice::~AudioDevice() {
    // Closing comes before mixer_ is freed, because the callback works through a raw pointer to
    // it.
    if (mixer_->device) SDL_CloseAudioDevice(mixer_->device);
    if (mixer_->startedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::open() const {
    return mixer_->device != 0;
}

void AudioDevice::Update(Engine& /*engine*/) {
    if (!mixer_->device) return;
    Mixer& m = *mixer_;
    std::vector<AudioSource*> sources = GameObject::FindObjectsOfType<AudioSource>();
    VehicleController* player = nullptr;
    if (VehicleSceneManager* manager = VehicleSceneManager::Find()) player = manager->activePlayerVehicle;

    SDL_LockAudioDevice(m.device);
    // A pause only mutes the mix; playing voices still move through their clips.
    m.master = AudioListener::paused() ? 0.0f : AudioListener::volume();
    // Tell sources their clip ended, and forget the sources that are gone.
    std::vector<AudioSource*> ended;
    for (auto it = m.sources.begin(); it != m.sources.end();) {
        // The stored pointer may belong to a destroyed source, so it is only compared until it is
        // found among the live ones.
        if (std::find(sources.begin(), sources.end(), it->first) == sources.end()) {
            m.playCounts.erase(it->first);
            it = m.sources.erase(it);
            continue;
        }
        if (it->second.ended && it->second.playing) {
            ended.push_back(const_cast<AudioSource*>(it->first));
            it->second.playing = false;
        }
        ++it;
    }
    std::erase_if(m.oneShots, [](const Voice& v) { return v.ended; });
    for (AudioSource* source : sources) {
        const Sound sound = SoundOf(source->clip);
        for (const auto& shot : source->TakeOneShots()) {
            Voice v;
            v.sound = SoundOf(shot.clip);
            v.volume = source->volume * shot.volumeScale;
            v.pitch = source->pitch;
            if (v.sound == Sound::Engine) v.sound = Sound::Blip; // a motor cannot play once
            m.oneShots.push_back(v);
        }
        auto [it, fresh] = m.sources.try_emplace(source);
        Voice& v = it->second;
        std::uint32_t& seen = m.playCounts[source];
        if (fresh || source->playCount() != seen || v.sound != sound) {
            // Several Play calls between two updates give one restart. A clip changed to another
            // sound without a Play keeps its time.
            const bool restart = fresh ? source->isPlaying() : source->playCount() != seen;
            v.sound = sound;
            if (restart) v.time = 0, v.ended = false;
            seen = source->playCount();
        }
        v.volume = std::clamp(source->volume, 0.0f, 1.0f);
        v.pitch = std::max(source->pitch, 0.01f);
        v.loop = source->loop;
        // Pausing leaves v.time alone, so UnPause goes on from the same place.
        v.playing = source->isPlaying() && !v.ended;
        if (!source->isPlaying()) v.ended = false;
        if (sound == Sound::Engine) {
            // The source's own car comes first, then the player's; with neither, the target gain
            // is 0 and the motor fades out.
            VehicleController* car = source->gameObject().GetComponentInParent<VehicleController>();
            if (!car) car = player;
            const bool running = car && (car->engineRunning() || car->engineStarting());
            // 3000 rpm gives 50 turns a second and so 150 Hz; the floor of 800 rpm gives 40 Hz.
            const float rpm = car ? std::max(car->engineRPM(), 800.0f) : 800.0f;
            // A four-stroke six: three firings per turn.
            v.engineHz = rpm / 60.0f * 3.0f;
            v.engineLoad = car ? std::clamp(car->throttleInput, 0.0f, 1.0f) : 0.0f;
            v.engineTarget = running ? 1.0f : 0.0f;
            v.loop = true; // a motor hums for as long as it plays
        }
    }
    SDL_UnlockAudioDevice(m.device);
    // Sources are told after the unlock, so the sound thread does not wait on them.
    for (AudioSource* source : ended) source->ClipEnded();
}

} // namespace rw

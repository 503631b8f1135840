#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace rw {

struct SoundClip;
class SoundStream;

// Takes every block the mixer mixes (a WAV file, a test's ears).
class MixSink {
public:
    virtual ~MixSink() = default;
    // `frames` stereo frames, left and right side by side.
    virtual void Mixed(const float* samples, int frames) = 0;
};

// How a voice sounds now: its loudness on each side (placing it between the ears), its speed (pitch),
// whether it starts over at its end and whether it holds where it is.
struct VoiceSound {
    float left = 1;
    float right = 1;
    float pitch = 1;
    bool loop = false;
    bool paused = false;
};

// Mixes up to 64 voices of sound clips into stereo at 44.1 kHz: each read at its pitch (a clip of
// another rate at its own speed), its loudness on each side, under the master volume; music and
// effects duck while a voice line speaks. Changes of loudness and pitch glide over a block, so that
// nothing clicks. Needs no sound card: the SDL device pulls blocks from it as it plays them, and a
// headless run mixes one frame's worth of sound after each frame. Safe to drive from the game and mix
// from the sound card's thread at the same time.
class Mixer {
public:
    static constexpr int Rate = 44100;
    static constexpr int MaxVoices = 64;
    // A voice, 0 for none.
    using Voice = std::uint32_t;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Starts the clip `startSeconds` into it (taken round the clip when it loops); 0 when every voice
    // is in use or the clip's file cannot be streamed.
    Voice Play(std::shared_ptr<const SoundClip> clip, const VoiceSound& sound, double startSeconds = 0);
    void Set(Voice voice, const VoiceSound& sound);
    void Stop(Voice voice);
    // Whether the voice still plays (or holds, paused): false once a clip that does not loop has ended.
    bool Playing(Voice voice) const;
    int playingVoices() const;
    // 0 (silence) to 1; reached over a block.
    void SetMaster(float volume);
    // Receives every block mixed from now on; nullptr for none.
    void SetSink(MixSink* sink);

    // Mixes `frames` stereo frames into `out` (left and right side by side), in place of what was there.
    void Mix(float* out, int frames);

private:
    struct Slot;
    void MixBlock(float* out, int frames);

    mutable std::mutex mutex_;
    std::array<std::unique_ptr<Slot>, MaxVoices> slots_;
    float master_ = 1, masterTarget_ = 1;
    float duck_ = 1;
    MixSink* sink_ = nullptr;
};

} // namespace rw

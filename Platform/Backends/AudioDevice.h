#pragma once

#include "Platform/Audio/SoundStage.h"

namespace rw {

// The sound card: plays what the mixer mixes, pulling a block of 1024 frames (23 ms at 44.1 kHz) each
// time the card needs one, on SDL's sound thread.
class AudioDevice final : public SoundOutput {
public:
    // Opens the default output for the mixer; without one (no sound card) it stays silent and says so
    // once.
    explicit AudioDevice(Mixer& mixer);
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool open() const override { return device_ != 0; }

    // Frames a block holds: the sound's latency on top of what the card itself holds.
    static constexpr int BlockFrames = 1024;

private:
    static void Pull(void* mixer, unsigned char* stream, int bytes);

    unsigned device_ = 0;
    bool startedAudio_ = false;
};

} // namespace rw

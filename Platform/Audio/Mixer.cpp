#include "Platform/Audio/Mixer.h"

#include "Platform/Audio/SoundBank.h"
#include "Platform/Audio/SoundFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace rw {
namespace {

// Frames mixed at a time: the glides of loudness and pitch last one block (11.6 ms).
constexpr int Block = 512;
// How far music and effects duck while the instructor speaks.
constexpr float Ducked = 0.5f;
// The pitch a voice is read at, at most and at least.
constexpr float HighestPitch = 4, LowestPitch = 1.0f / 16;
// Frames a streamed voice holds decoded ahead: enough for a block at the highest pitch.
constexpr int StreamWindow = 8192;
static_assert(StreamWindow > Block * HighestPitch * 2 + 4);

// Loud mixes bend softly into the range instead of clipping.
float Limit(float x) {
    constexpr float Knee = 0.8f;
    const float size = std::fabs(x);
    if (size <= Knee) return x;
    return std::copysign(Knee + (1 - Knee) * std::tanh((size - Knee) / (1 - Knee)), x);
}

float Gain(float g) {
    return std::isfinite(g) ? std::clamp(g, 0.0f, 4.0f) : 0.0f;
}

} // namespace

struct Mixer::Slot {
    std::uint32_t generation = 0;
    bool active = false;
    // Stopped: fades out over its last block.
    bool releasing = false;
    // Its first block fades in.
    bool fresh = true;
    std::shared_ptr<const SoundClip> clip;
    VoiceSound sound;
    // Loudness of each side and frames of the clip a frame of output, as the last block ended.
    float left = 0, right = 0, step = 0;
    // Frames into the clip; a streamed voice counts on through its loops.
    double position = 0;

    // A streamed voice's frames decoded ahead, from the frame numbered `windowStart`.
    std::unique_ptr<SoundStream> stream;
    std::vector<float> window;
    std::int64_t windowStart = 0;
    int windowFrames = 0;
    // The frame a stream that does not loop ends at, once its end has been read.
    std::int64_t streamEnd = std::numeric_limits<std::int64_t>::max();

    int channels() const { return clip->channels; }
    float Step() const {
        const float pitch =
            std::isfinite(sound.pitch) ? std::clamp(sound.pitch, LowestPitch, HighestPitch) : 1;
        return pitch * static_cast<float>(clip->rate) / static_cast<float>(Rate);
    }

    void DropBefore(std::int64_t frame) {
        const std::int64_t drop = std::min<std::int64_t>(frame - windowStart, windowFrames);
        if (drop <= 0) return;
        const int c = channels();
        std::memmove(window.data(), window.data() + drop * c,
                     static_cast<std::size_t>((windowFrames - drop) * c) * sizeof(float));
        windowFrames -= static_cast<int>(drop);
        windowStart += drop;
    }

    // Decodes until the window holds the frames from the current one to `last`.
    void Fill(std::int64_t last) {
        const auto first = static_cast<std::int64_t>(position);
        DropBefore(first);
        bool rewound = false;
        while (windowStart + windowFrames <= last && streamEnd == std::numeric_limits<std::int64_t>::max()) {
            if (windowFrames == StreamWindow) DropBefore(first);
            const int space = StreamWindow - windowFrames;
            if (space == 0) return;
            const int read = stream->Read(window.data() + windowFrames * channels(), space);
            if (read > 0) {
                windowFrames += read;
                rewound = false;
                if (windowStart + windowFrames <= first) DropBefore(first);
            } else if (sound.loop && !rewound) {
                stream->Rewind();
                rewound = true;
            } else {
                streamEnd = windowStart + windowFrames;
            }
        }
    }

    // Sample `channel` of the clip's frame `frame`; silence past a clip's end.
    float At(std::int64_t frame, int channel) const {
        if (stream) {
            const std::int64_t i = frame - windowStart;
            return i >= 0 && i < windowFrames ? window[static_cast<std::size_t>(i * channels() + channel)]
                                              : 0.0f;
        }
        const std::int64_t frames = clip->frames;
        if (frame >= frames) {
            if (!sound.loop) return 0;
            frame %= frames;
        }
        return clip->decoded.samples[static_cast<std::size_t>(frame * channels() + channel)];
    }

    bool Ended() const {
        if (sound.loop) return false;
        const std::int64_t end = stream ? streamEnd : clip->frames;
        return position >= static_cast<double>(end);
    }

    // Adds `frames` frames of the voice to `out`, at `gainFrom` times its loudness at the start of the
    // block gliding to `gainTo` at its end.
    void MixInto(float* out, int frames, float gainFrom, float gainTo) {
        const float stepTo = Step();
        const float stepFrom = fresh ? stepTo : step;
        const float leftTo = releasing ? 0 : Gain(sound.left) * gainTo;
        const float rightTo = releasing ? 0 : Gain(sound.right) * gainTo;
        const float leftFrom = fresh ? 0 : left * gainFrom, rightFrom = fresh ? 0 : right * gainFrom;
        const float n = static_cast<float>(frames);
        const float dLeft = (leftTo - leftFrom) / n, dRight = (rightTo - rightFrom) / n;
        const float dStep = (stepTo - stepFrom) / n;
        if (stream) Fill(static_cast<std::int64_t>(position + (std::max(stepFrom, stepTo) + 1) * n) + 2);
        float l = leftFrom, r = rightFrom, s = stepFrom;
        double pos = position;
        const bool stereo = channels() == 2;
        const float* data = stream ? window.data() : clip->decoded.samples.data();
        const std::int64_t base = stream ? windowStart : 0;
        const std::int64_t inData = stream ? windowFrames : clip->frames;
        for (int i = 0; i < frames; ++i) {
            const auto frame = static_cast<std::int64_t>(pos);
            const float t = static_cast<float>(pos - static_cast<double>(frame));
            const std::int64_t at = frame - base;
            float a, b;
            if (at >= 0 && at + 1 < inData) {
                // The frame and the next one lie in the data, as nearly always.
                const float* p = data + (stereo ? at * 2 : at);
                if (stereo) {
                    a = p[0] + (p[2] - p[0]) * t;
                    b = p[1] + (p[3] - p[1]) * t;
                } else {
                    a = b = p[0] + (p[1] - p[0]) * t;
                }
            } else {
                a = At(frame, 0) + (At(frame + 1, 0) - At(frame, 0)) * t;
                b = stereo ? At(frame, 1) + (At(frame + 1, 1) - At(frame, 1)) * t : a;
            }
            out[2 * i] += a * l;
            out[2 * i + 1] += b * r;
            l += dLeft;
            r += dRight;
            pos += s;
            s += dStep;
        }
        if (!stream && sound.loop && pos >= static_cast<double>(clip->frames))
            pos = std::fmod(pos, static_cast<double>(clip->frames));
        position = pos;
        left = releasing ? 0 : Gain(sound.left);
        right = releasing ? 0 : Gain(sound.right);
        step = stepTo;
        fresh = false;
        if (releasing || Ended()) Free();
    }

    void Free() {
        active = false;
        releasing = false;
        clip.reset();
        stream.reset();
        window = {};
    }
};

Mixer::Mixer() {
    for (auto& slot : slots_) slot = std::make_unique<Slot>();
}

Mixer::~Mixer() = default;

Mixer::Voice Mixer::Play(std::shared_ptr<const SoundClip> clip, const VoiceSound& sound,
                         double startSeconds) {
    if (!clip || clip->frames <= 0) return 0;
    std::unique_ptr<SoundStream> stream;
    if (clip->streamed()) {
        std::string error;
        stream = SoundStream::Open(clip->streamFile, error);
        if (!stream) return 0;
    }
    double start = std::isfinite(startSeconds) ? std::max(startSeconds, 0.0) * clip->rate : 0.0;
    if (sound.loop) start = std::fmod(start, static_cast<double>(clip->frames));
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = *slots_[i];
        if (slot.active) continue;
        slot.active = true;
        slot.releasing = false;
        slot.fresh = true;
        slot.generation = (slot.generation + 1) & 0x3ffffff;
        if (slot.generation == 0) slot.generation = 1;
        slot.clip = std::move(clip);
        slot.sound = sound;
        slot.position = start;
        slot.stream = std::move(stream);
        if (slot.stream) {
            slot.window.assign(static_cast<std::size_t>(StreamWindow * slot.clip->channels), 0.0f);
            slot.windowStart = 0;
            slot.windowFrames = 0;
            slot.streamEnd = std::numeric_limits<std::int64_t>::max();
        }
        return slot.generation << 6 | static_cast<Voice>(i);
    }
    return 0;
}

namespace {
constexpr std::uint32_t SlotOf(Mixer::Voice voice) {
    return voice & 63;
}
} // namespace

void Mixer::Set(Voice voice, const VoiceSound& sound) {
    std::lock_guard lock(mutex_);
    Slot& slot = *slots_[SlotOf(voice)];
    if (!slot.active || slot.releasing || (voice >> 6) != slot.generation) return;
    if (slot.sound.paused && !sound.paused) slot.fresh = true;
    slot.sound = sound;
}

void Mixer::Stop(Voice voice) {
    std::lock_guard lock(mutex_);
    Slot& slot = *slots_[SlotOf(voice)];
    if (!slot.active || (voice >> 6) != slot.generation) return;
    // A voice that has not sounded yet, or holds, just goes.
    if (slot.fresh || slot.sound.paused)
        slot.Free();
    else
        slot.releasing = true;
}

bool Mixer::Playing(Voice voice) const {
    std::lock_guard lock(mutex_);
    const Slot& slot = *slots_[SlotOf(voice)];
    return voice != 0 && slot.active && !slot.releasing && (voice >> 6) == slot.generation;
}

int Mixer::playingVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(),
                                          [](const auto& slot) { return slot->active && !slot->releasing; }));
}

void Mixer::SetMaster(float volume) {
    std::lock_guard lock(mutex_);
    masterTarget_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void Mixer::SetSink(MixSink* sink) {
    std::lock_guard lock(mutex_);
    sink_ = sink;
}

void Mixer::Mix(float* out, int frames) {
    std::lock_guard lock(mutex_);
    for (int done = 0; done < frames;) {
        const int n = std::min(Block, frames - done);
        MixBlock(out + 2 * done, n);
        done += n;
    }
    if (sink_ && frames > 0) sink_->Mixed(out, frames);
}

void Mixer::MixBlock(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    const bool speaking = std::any_of(slots_.begin(), slots_.end(), [](const auto& slot) {
        return slot->active && !slot->releasing && !slot->sound.paused &&
               slot->clip->entry.group == SoundGroup::Voice;
    });
    const float duckTo = speaking ? Ducked : 1.0f;
    for (const auto& s : slots_) {
        Slot& slot = *s;
        if (!slot.active || slot.sound.paused) continue;
        const bool ducks = slot.clip->entry.group != SoundGroup::Voice;
        slot.MixInto(out, frames, master_ * (ducks ? duck_ : 1.0f), masterTarget_ * (ducks ? duckTo : 1.0f));
    }
    master_ = masterTarget_;
    duck_ = duckTo;
    for (int i = 0; i < 2 * frames; ++i) out[i] = Limit(out[i]);
}

} // namespace rw

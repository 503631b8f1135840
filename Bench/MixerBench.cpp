#include "Platform/Audio/Mixer.h"
#include "Platform/Audio/SoundBank.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace rw;

namespace {

constexpr int Voices = 32;
// A block as the sound card asks for it.
constexpr int Frames = 1024;

// A second of a mono tone, as an effect decoded in memory.
std::shared_ptr<const SoundClip> Tone(double hz) {
    auto clip = std::make_shared<SoundClip>();
    clip->name = "tone";
    clip->entry.loop = true;
    clip->frames = Mixer::Rate;
    clip->decoded.samples.resize(Mixer::Rate);
    for (int i = 0; i < Mixer::Rate; ++i)
        clip->decoded.samples[static_cast<std::size_t>(i)] =
            0.05f * static_cast<float>(std::sin(6.2831853 * hz * i / Mixer::Rate));
    return clip;
}

// Seconds of sound mixed a second of one core: 100 over it is the per cent of a core mixing takes at
// 44.1 kHz stereo.
void ReportRealTime(benchmark::State& state) {
    state.counters["xRealTime"] =
        benchmark::Counter(Frames / double(Mixer::Rate), benchmark::Counter::kIsIterationInvariantRate);
    state.SetItemsProcessed(state.iterations() * Frames);
}

// 32 voices playing at once, each at a pitch and a place of its own, gliding between blocks as the game
// changes them: what the mixer costs the sound card's thread.
void BM_Mixer32Voices(benchmark::State& state) {
    Mixer mixer;
    std::vector<Mixer::Voice> voices;
    for (int v = 0; v < Voices; ++v) {
        VoiceSound sound;
        sound.left = 0.2f + 0.02f * v;
        sound.right = 0.8f - 0.02f * v;
        sound.pitch = 0.7f + 0.02f * v;
        sound.loop = true;
        voices.push_back(mixer.Play(Tone(110.0 + 20 * v), sound));
    }
    std::vector<float> out(2 * Frames);
    int block = 0;
    for (auto _ : state) {
        // Each game frame moves the voices a little.
        for (int v = 0; v < Voices; ++v) {
            VoiceSound sound;
            sound.left = 0.2f + 0.02f * ((v + block) % Voices);
            sound.right = 0.8f - 0.02f * ((v + block) % Voices);
            sound.pitch = 0.7f + 0.02f * ((v + block) % Voices);
            sound.loop = true;
            mixer.Set(voices[static_cast<std::size_t>(v)], sound);
        }
        mixer.Mix(out.data(), Frames);
        benchmark::DoNotOptimize(out.data());
        ++block;
    }
    ReportRealTime(state);
}
BENCHMARK(BM_Mixer32Voices);

// The bare sum: 32 tones read at a pitch with linear interpolation and added at a gain for each side,
// with no glides, no lock and no limit.
void BM_Mixer32Voices_Bare(benchmark::State& state) {
    std::vector<std::shared_ptr<const SoundClip>> clips;
    std::vector<double> positions(Voices, 0);
    for (int v = 0; v < Voices; ++v) clips.push_back(Tone(110.0 + 20 * v));
    std::vector<float> out(2 * Frames);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < Voices; ++v) {
            const float* data = clips[static_cast<std::size_t>(v)]->decoded.samples.data();
            const float left = 0.2f + 0.02f * v, right = 0.8f - 0.02f * v, step = 0.7f + 0.02f * v;
            double pos = positions[static_cast<std::size_t>(v)];
            for (int i = 0; i < Frames; ++i) {
                const auto frame = static_cast<long>(pos);
                const float t = static_cast<float>(pos - static_cast<double>(frame));
                const float s = data[frame] + (data[frame + 1] - data[frame]) * t;
                out[static_cast<std::size_t>(2 * i)] += s * left;
                out[static_cast<std::size_t>(2 * i + 1)] += s * right;
                pos += step;
                if (pos >= Mixer::Rate - 1) pos -= Mixer::Rate - 1;
            }
            positions[static_cast<std::size_t>(v)] = pos;
        }
        benchmark::DoNotOptimize(out.data());
    }
    ReportRealTime(state);
}
BENCHMARK(BM_Mixer32Voices_Bare);

} // namespace

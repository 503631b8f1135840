#pragma once

#include "Platform/Audio/Mixer.h"
#include "Platform/Audio/SoundStage.h"
#include "Tests/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace rw::test {

// The small sound set of the tests: pure tones, blips and noise bursts (made once with sox), an index
// of them, and a file that is no sound file (world/broken).
inline std::filesystem::path FixtureSounds() {
    return std::filesystem::path(ROADWISE_TEST_FIXTURES) / "Sounds";
}

// What the mixer mixed, kept whole, and what can be told of stretches of it.
struct Heard final : MixSink {
    std::vector<float> samples;

    void Mixed(const float* block, int frames) override {
        samples.insert(samples.end(), block, block + 2 * frames);
    }
    double seconds() const { return static_cast<double>(samples.size()) / 2 / Mixer::Rate; }

    // The frames from `from` to `to` seconds.
    std::pair<std::size_t, std::size_t> Frames(double from, double to) const {
        const std::size_t total = samples.size() / 2;
        const auto at = [&](double t) {
            return std::min(total, static_cast<std::size_t>(std::max(t, 0.0) * Mixer::Rate));
        };
        return {at(from), at(to)};
    }
    // The root mean square of one side (0 left, 1 right) over the stretch.
    double Loudness(double from, double to, int side) const {
        const auto [first, last] = Frames(from, to);
        double sum = 0;
        for (std::size_t i = first; i < last; ++i)
            sum += double(samples[2 * i + side]) * samples[2 * i + side];
        return last > first ? std::sqrt(sum / double(last - first)) : 0.0;
    }
    double Loudness(double from, double to) const {
        return std::max(Loudness(from, to, 0), Loudness(from, to, 1));
    }
    // The loudness of the frequency `hz` over the stretch (both sides together): the amplitude a sine
    // of that frequency would have.
    double Tone(double from, double to, double hz) const {
        const auto [first, last] = Frames(from, to);
        const double w = 2 * 3.141592653589793 * hz / Mixer::Rate;
        double re = 0, im = 0;
        for (std::size_t i = first; i < last; ++i) {
            const double x = (double(samples[2 * i]) + samples[2 * i + 1]) / 2;
            re += x * std::cos(w * double(i));
            im += x * std::sin(w * double(i));
        }
        return last > first ? 2 * std::sqrt(re * re + im * im) / double(last - first) : 0.0;
    }
    // The moments sounds start at: where a stretch of `window` seconds is louder than `level` after one
    // that is not.
    std::vector<double> Onsets(double level, double window = 0.005) const {
        std::vector<double> at;
        bool loud = false;
        for (double t = 0; t + window <= seconds(); t += window) {
            const bool now = Loudness(t, t + window) > level;
            if (now && !loud) at.push_back(t);
            loud = now;
        }
        return at;
    }
    // The frequency of a tone over the stretch, in Hz: its rises through zero a second.
    double Pitch(double from, double to) const {
        const auto [first, last] = Frames(from, to);
        int rises = 0;
        for (std::size_t i = first + 1; i < last; ++i) {
            const float before = samples[2 * i - 2] + samples[2 * i - 1],
                        now = samples[2 * i] + samples[2 * i + 1];
            rises += before < 0 && now >= 0;
        }
        return last > first ? rises * double(Mixer::Rate) / double(last - first) : 0.0;
    }
};

// An engine with a sound stage on the test's sounds, all it mixes heard.
struct SoundWorld {
    explicit SoundWorld(const std::filesystem::path& content = FixtureContent()) : world(content) {
        stage.mixer().SetSink(&heard);
    }
    World world;
    SoundStage& stage = world.engine.AddSystem<SoundStage>(FixtureSounds());
    Heard heard;
};

} // namespace rw::test

// The vocabulary the sound set is made of: tones, noise, filters, envelopes, mixing and a room's
// reverberation, on signals of 44.1 kHz samples. Loops are made seamless by making everything in
// them repeat after the loop's length (a tone's cycles, a noise's samples, a wobble's steps) and
// cross-fading the rendered tail over the head, which hides the filters' start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace rw::sounds {

constexpr int Rate = 44100;
constexpr double Pi = 3.14159265358979323846;

using Signal = std::vector<float>;

// The number of samples in `seconds`.
std::size_t Frames(double seconds);

// A repeatable stream of random numbers (the same on every machine and compiler).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // In [0, 1).
    double Next();
    double Between(double low, double high) { return low + (high - low) * Next(); }
    // In [-1, 1).
    float Noise() { return static_cast<float>(2 * Next() - 1); }
    int Below(int count) { return static_cast<int>(Next() * count); }

private:
    std::uint64_t state_;
};

// A value over time: (seconds, value) breakpoints joined by straight lines, held before the first and
// after the last.
class Curve {
public:
    Curve(double constant) : points_{{0.0, constant}} {}
    Curve(std::initializer_list<std::pair<double, double>> points) : points_(points) {}
    double operator()(double seconds) const;
    // The curve sampled at every sample of `frames`.
    Signal Sampled(std::size_t frames) const;

private:
    std::vector<std::pair<double, double>> points_;
};

enum class Wave { Sine, Triangle, Saw, Square };

// A tone following a frequency in Hz given for every sample; saws and squares are band-limited.
// With `period` the frequency is scaled (a hair) so that the tone completes whole cycles in that many
// samples and the frequency itself repeats after them: a tone for a loop.
Signal Tone(const Signal& hz, Wave wave, double phase = 0, std::size_t period = 0);
Signal Tone(double seconds, const Curve& hz, Wave wave = Wave::Sine, double phase = 0);

// White noise; with `period` its samples repeat after that many.
Signal WhiteNoise(std::size_t frames, Random& random, std::size_t period = 0);
// Noise falling 3 dB an octave (pink) or 6 dB (brown), scaled to about the white noise's peak.
Signal PinkNoise(std::size_t frames, Random& random, std::size_t period = 0);
Signal BrownNoise(std::size_t frames, Random& random, std::size_t period = 0);
// A slow random wobble in [-1, 1]: random values `rate` times a second, eased from one to the next;
// with `period` (samples) the values repeat after it.
Signal Wobble(std::size_t frames, double rate, Random& random, std::size_t period = 0);

// Second-order filters (the audio cookbook's), their frequency following `hz`.
Signal LowPass(const Signal& in, const Curve& hz, double q = 0.7071);
Signal HighPass(const Signal& in, const Curve& hz, double q = 0.7071);
Signal BandPass(const Signal& in, const Curve& hz, double q);
Signal LowPass(const Signal& in, const Signal& hz, double q = 0.7071);
Signal BandPass(const Signal& in, const Signal& hz, double q);
// A bell of `gainDb` round `hz`.
Signal Bell(const Signal& in, double hz, double q, double gainDb);

// The signal times a gain over time (an envelope).
Signal Shaped(Signal in, const Curve& gain);
Signal Times(Signal in, const Signal& gain);
Signal Scaled(Signal in, double gain);
// An envelope that rises in `attack` seconds and falls by half every `halfLife` seconds after it.
Signal Strike(std::size_t frames, double attack, double halfLife);
// Soft clipping, louder for a higher `drive`; keeps small signals as they are (times 1).
Signal Saturated(Signal in, double drive);

// Adds `gain` times `what` into `into` from `at` seconds on, growing `into` as needed.
void AddAt(Signal& into, const Signal& what, double at, double gain = 1);
// Adds `gain` times `what` into `into` at `at` seconds and at every `period` seconds before and after,
// as far as `into` reaches (which stays as long as it is): an event of a loop.
void AddRepeating(Signal& into, const Signal& what, double at, double period, double gain = 1);
// The sum of the signals, each times its gain, as long as the longest.
Signal Mixed(std::initializer_list<std::pair<const Signal&, double>> parts);

double Peak(const Signal& in);
double Rms(const Signal& in);
// Scales the signal to the peak (of 1, full scale).
void Normalise(Signal& in, double peak);
void NormaliseRms(Signal& in, double rms);
// Fades the first and last `seconds` in and out.
void FadeEdges(Signal& in, double inSeconds, double outSeconds);
// Cuts the signal to `frames`, the rest of it cross-faded over its head: when everything in it
// repeats after `frames`, its last sample runs on into its first.
Signal Looped(const Signal& rendered, std::size_t frames);

// A stereo signal.
struct Stereo {
    Signal left, right;
};
// The mono signal placed at `pan` (-1 left, 1 right) at equal power, added into `into` at `at` seconds;
// with a `period`, repeating as AddRepeating does.
void AddPanned(Stereo& into, const Signal& what, double at, double pan, double gain = 1, double period = 0);
// A room's reverberation of the signal, `size` in 0..1, the wet signal only; its two sides differ.
Stereo Reverb(const Stereo& in, double size, double damping);
Stereo Looped(const Stereo& rendered, std::size_t frames);
double Peak(const Stereo& in);
void Normalise(Stereo& in, double peak);

// Struck things.
// A ringing partial: a sine at `hz` struck and dying away by half every `halfLife` seconds.
Signal Partial(double hz, double halfLife, double seconds, double attack = 0.0005);
// A knock: a sine falling from `hz` times `fall` to `hz` in the first 40 ms, dying away.
Signal Knock(double hz, double fall, double halfLife, double seconds);
// A click: a burst of noise round `hz`, over in a few milliseconds.
Signal Click(Random& random, double hz, double q, double halfLife);

// The frequency of a note by its MIDI number (69 = A4 = 440 Hz).
double NoteHz(double midi);

} // namespace rw::sounds

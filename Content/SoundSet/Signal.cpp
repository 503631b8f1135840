#include "Content/SoundSet/Signal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace rw::sounds {

std::size_t Frames(double seconds) {
    return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * Rate));
}

double Random::Next() {
    // splitmix64
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double Curve::operator()(double seconds) const {
    if (seconds <= points_.front().first) return points_.front().second;
    if (seconds >= points_.back().first) return points_.back().second;
    const auto after =
        std::upper_bound(points_.begin(), points_.end(), seconds,
                         [](double t, const std::pair<double, double>& p) { return t < p.first; });
    const auto& [t1, v1] = *after;
    const auto& [t0, v0] = *(after - 1);
    return t1 > t0 ? v0 + (v1 - v0) * (seconds - t0) / (t1 - t0) : v1;
}

Signal Curve::Sampled(std::size_t frames) const {
    Signal out(frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = static_cast<float>((*this)(static_cast<double>(i) / Rate));
    return out;
}

namespace {

// The correction of a band-limited step at phase `t` (0..1) for a phase step `dt`.
double Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double WaveAt(Wave wave, double t, double dt) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(2 * Pi * t);
    case Wave::Triangle:
        return t < 0.5 ? 4 * t - 1 : 3 - 4 * t;
    case Wave::Saw:
        return 2 * t - 1 - Blep(t, dt);
    case Wave::Square: {
        const double half = t + 0.5 >= 1 ? t - 0.5 : t + 0.5;
        return (t < 0.5 ? 1 : -1) + Blep(t, dt) - Blep(half, dt);
    }
    }
    return 0;
}

enum class Kind { LowPass, HighPass, BandPass, Peak };

Signal Biquad(const Signal& in, const Signal& hz, double q, Kind kind, double gainDb = 0) {
    Signal out(in.size());
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    const double amp = std::pow(10.0, gainDb / 40);
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The coefficients follow the frequency every 16 samples.
        if (i % 16 == 0) {
            const double f =
                std::clamp(static_cast<double>(hz[std::min(i, hz.size() - 1)]), 10.0, 0.45 * Rate);
            const double w = 2 * Pi * f / Rate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
            double a0 = 1;
            switch (kind) {
            case Kind::LowPass:
                b0 = b2 = (1 - cw) / 2, b1 = 1 - cw, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
                break;
            case Kind::HighPass:
                b0 = b2 = (1 + cw) / 2, b1 = -(1 + cw), a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
                break;
            case Kind::BandPass: // 0 dB at the peak
                b0 = alpha, b1 = 0, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
                break;
            case Kind::Peak:
                b0 = 1 + alpha * amp, b1 = -2 * cw, b2 = 1 - alpha * amp;
                a0 = 1 + alpha / amp, a1 = -2 * cw, a2 = 1 - alpha / amp;
                break;
            }
            b0 /= a0, b1 /= a0, b2 /= a0, a1 /= a0, a2 /= a0;
        }
        const double x = in[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        out[i] = static_cast<float>(y);
    }
    return out;
}

} // namespace

Signal Tone(const Signal& hz, Wave wave, double phase, std::size_t period) {
    double scale = 1;
    if (period > 0) {
        double cycles = 0;
        for (std::size_t i = 0; i < period; ++i) cycles += hz[i] / double(Rate);
        if (std::round(cycles) >= 1) scale = std::round(cycles) / cycles;
    }
    Signal out(hz.size());
    double t = phase - std::floor(phase);
    for (std::size_t i = 0; i < hz.size(); ++i) {
        const double dt = std::min(0.5, scale * hz[period > 0 ? i % period : i] / Rate);
        out[i] = static_cast<float>(WaveAt(wave, t, dt));
        t += dt;
        if (t >= 1) t -= 1;
    }
    return out;
}

Signal Tone(double seconds, const Curve& hz, Wave wave, double phase) {
    return Tone(hz.Sampled(Frames(seconds)), wave, phase);
}

Signal WhiteNoise(std::size_t frames, Random& random, std::size_t period) {
    Signal out(frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = period > 0 && i >= period ? out[i - period] : random.Noise();
    return out;
}

namespace {

// The noise through `filter` (a callable of one sample keeping its own state); a repeating noise is
// run through it for one period first, so that its output repeats from the first sample on.
template <class Filter>
Signal Coloured(std::size_t frames, Random& random, std::size_t period, Filter filter) {
    const Signal white = WhiteNoise(std::max(frames, period), random, period);
    if (period > 0)
        for (std::size_t i = 0; i < period; ++i) filter(white[i]);
    Signal out(frames);
    for (std::size_t i = 0; i < frames; ++i) out[i] = filter(white[i]);
    return out;
}

} // namespace

Signal PinkNoise(std::size_t frames, Random& random, std::size_t period) {
    // Paul Kellet's economy filter.
    std::array<double, 3> b{};
    return Coloured(frames, random, period, [b](float white) mutable {
        b[0] = 0.99765 * b[0] + white * 0.0990460;
        b[1] = 0.96300 * b[1] + white * 0.2965164;
        b[2] = 0.57000 * b[2] + white * 1.0526913;
        return static_cast<float>((b[0] + b[1] + b[2] + white * 0.1848) * 0.25);
    });
}

Signal BrownNoise(std::size_t frames, Random& random, std::size_t period) {
    double level = 0;
    return Coloured(frames, random, period, [level](float white) mutable {
        level = 0.997 * level + 0.06 * white;
        return static_cast<float>(level);
    });
}

Signal Wobble(std::size_t frames, double rate, Random& random, std::size_t period) {
    const double step =
        period > 0 ? double(period) / std::max(1.0, std::round(period * rate / Rate)) : Rate / rate;
    const std::size_t count = period > 0 ? static_cast<std::size_t>(std::lround(period / step))
                                         : static_cast<std::size_t>(frames / step) + 2;
    std::vector<double> values(count);
    for (double& v : values) v = 2 * random.Next() - 1;
    Signal out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double at = i / step;
        const auto k = static_cast<std::size_t>(at);
        const double u = (1 - std::cos(Pi * (at - double(k)))) / 2;
        out[i] = static_cast<float>(values[k % count] * (1 - u) + values[(k + 1) % count] * u);
    }
    return out;
}

Signal LowPass(const Signal& in, const Signal& hz, double q) {
    return Biquad(in, hz, q, Kind::LowPass);
}
Signal BandPass(const Signal& in, const Signal& hz, double q) {
    return Biquad(in, hz, q, Kind::BandPass);
}
Signal LowPass(const Signal& in, const Curve& hz, double q) {
    return Biquad(in, hz.Sampled(in.size()), q, Kind::LowPass);
}
Signal HighPass(const Signal& in, const Curve& hz, double q) {
    return Biquad(in, hz.Sampled(in.size()), q, Kind::HighPass);
}
Signal BandPass(const Signal& in, const Curve& hz, double q) {
    return Biquad(in, hz.Sampled(in.size()), q, Kind::BandPass);
}
Signal Bell(const Signal& in, double hz, double q, double gainDb) {
    return Biquad(in, Signal{static_cast<float>(hz)}, q, Kind::Peak, gainDb);
}

Signal Shaped(Signal in, const Curve& gain) {
    for (std::size_t i = 0; i < in.size(); ++i) in[i] *= static_cast<float>(gain(double(i) / Rate));
    return in;
}

Signal Times(Signal in, const Signal& gain) {
    for (std::size_t i = 0; i < in.size(); ++i) in[i] *= i < gain.size() ? gain[i] : 0.0f;
    return in;
}

Signal Scaled(Signal in, double gain) {
    for (float& s : in) s *= static_cast<float>(gain);
    return in;
}

Signal Strike(std::size_t frames, double attack, double halfLife) {
    Signal out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        out[i] = static_cast<float>(t < attack ? t / attack : std::exp2(-(t - attack) / halfLife));
    }
    return out;
}

Signal Saturated(Signal in, double drive) {
    for (float& s : in) s = static_cast<float>(std::tanh(drive * s) / drive);
    return in;
}

void AddAt(Signal& into, const Signal& what, double at, double gain) {
    const std::size_t start = Frames(at);
    if (into.size() < start + what.size()) into.resize(start + what.size());
    for (std::size_t i = 0; i < what.size(); ++i) into[start + i] += static_cast<float>(gain * what[i]);
}

void AddRepeating(Signal& into, const Signal& what, double at, double period, double gain) {
    // In whole samples, so that every copy lies exactly one period from the next.
    const auto step = static_cast<std::ptrdiff_t>(Frames(period));
    const auto length = static_cast<std::ptrdiff_t>(what.size()),
               end = static_cast<std::ptrdiff_t>(into.size());
    std::ptrdiff_t first = std::lround(at * Rate);
    while (first + length > 0) first -= step;
    for (; first < end; first += step)
        for (std::ptrdiff_t n = std::max<std::ptrdiff_t>(first, 0); n < std::min(end, first + length); ++n)
            into[static_cast<std::size_t>(n)] +=
                static_cast<float>(gain * what[static_cast<std::size_t>(n - first)]);
}

Signal Mixed(std::initializer_list<std::pair<const Signal&, double>> parts) {
    Signal out;
    for (const auto& [signal, gain] : parts) AddAt(out, signal, 0, gain);
    return out;
}

double Peak(const Signal& in) {
    float peak = 0;
    for (float s : in) peak = std::max(peak, std::abs(s));
    return peak;
}

double Rms(const Signal& in) {
    double sum = 0;
    for (float s : in) sum += double(s) * s;
    return in.empty() ? 0 : std::sqrt(sum / double(in.size()));
}

void Normalise(Signal& in, double peak) {
    const double now = Peak(in);
    if (now > 0) in = Scaled(std::move(in), peak / now);
}

void NormaliseRms(Signal& in, double rms) {
    const double now = Rms(in);
    if (now > 0) in = Scaled(std::move(in), rms / now);
}

void FadeEdges(Signal& in, double inSeconds, double outSeconds) {
    const std::size_t fadeIn = std::min(in.size(), Frames(inSeconds)),
                      fadeOut = std::min(in.size(), Frames(outSeconds));
    for (std::size_t i = 0; i < fadeIn; ++i) in[i] *= static_cast<float>(double(i) / double(fadeIn));
    for (std::size_t i = 0; i < fadeOut; ++i)
        in[in.size() - 1 - i] *= static_cast<float>(double(i) / double(fadeOut));
}

Signal Looped(const Signal& rendered, std::size_t frames) {
    if (rendered.size() <= frames || rendered.size() > 2 * frames)
        throw std::logic_error("a loop is rendered longer than itself by at most its length");
    const std::size_t fade = rendered.size() - frames;
    Signal out(rendered.begin(), rendered.begin() + static_cast<std::ptrdiff_t>(frames));
    for (std::size_t i = 0; i < fade; ++i) {
        const double u = double(i) / double(fade);
        out[i] = static_cast<float>(rendered[i] * u + rendered[frames + i] * (1 - u));
    }
    return out;
}

void AddPanned(Stereo& into, const Signal& what, double at, double pan, double gain, double period) {
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1) * Pi / 4;
    if (period > 0) {
        AddRepeating(into.left, what, at, period, gain * std::cos(angle));
        AddRepeating(into.right, what, at, period, gain * std::sin(angle));
    } else {
        AddAt(into.left, what, at, gain * std::cos(angle));
        AddAt(into.right, what, at, gain * std::sin(angle));
    }
}

namespace {

// One side of a Schroeder-Moorer reverberator: eight damped combs in parallel, four all-passes in a row.
Signal Reverberated(const Signal& in, double feedback, double damping, int spread) {
    static constexpr int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr int passes[] = {556, 441, 341, 225};
    Signal out(in.size());
    for (int length : combs) {
        std::vector<double> line(static_cast<std::size_t>(length + spread));
        double low = 0;
        std::size_t at = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double delayed = line[at];
            low = delayed * (1 - damping) + low * damping;
            line[at] = in[i] * 0.015 + low * feedback;
            at = (at + 1) % line.size();
            out[i] += static_cast<float>(delayed);
        }
    }
    for (int length : passes) {
        std::vector<double> line(static_cast<std::size_t>(length + spread));
        std::size_t at = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double delayed = line[at], x = out[i];
            line[at] = x + delayed * 0.5;
            at = (at + 1) % line.size();
            out[i] = static_cast<float>(delayed - x);
        }
    }
    return out;
}

} // namespace

Stereo Reverb(const Stereo& in, double size, double damping) {
    const double feedback = 0.7 + 0.28 * size;
    Signal mono(std::max(in.left.size(), in.right.size()));
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = (i < in.left.size() ? in.left[i] : 0.0f) + (i < in.right.size() ? in.right[i] : 0.0f);
    return {Reverberated(mono, feedback, damping * 0.4, 0), Reverberated(mono, feedback, damping * 0.4, 23)};
}

Stereo Looped(const Stereo& rendered, std::size_t frames) {
    return {Looped(rendered.left, frames), Looped(rendered.right, frames)};
}

double Peak(const Stereo& in) {
    return std::max(Peak(in.left), Peak(in.right));
}

void Normalise(Stereo& in, double peak) {
    const double now = Peak(in);
    if (now <= 0) return;
    in.left = Scaled(std::move(in.left), peak / now);
    in.right = Scaled(std::move(in.right), peak / now);
}

Signal Partial(double hz, double halfLife, double seconds, double attack) {
    return Times(Tone(seconds, hz), Strike(Frames(seconds), attack, halfLife));
}

Signal Knock(double hz, double fall, double halfLife, double seconds) {
    return Times(Tone(seconds, {{0.0, hz * fall}, {0.04, hz}}), Strike(Frames(seconds), 0.0008, halfLife));
}

Signal Click(Random& random, double hz, double q, double halfLife) {
    const std::size_t n = Frames(halfLife * 10);
    return Times(BandPass(WhiteNoise(n, random), Curve(hz), q), Strike(n, 0.0002, halfLife));
}

double NoteHz(double midi) {
    return 440.0 * std::exp2((midi - 69) / 12);
}

} // namespace rw::sounds

// The engine: a four-cylinder four-stroke whose every firing is an exhaust pulse of its own, a little
// louder or softer than the last and a hair early or late (the roughness of combustion), one
// cylinder stronger than another (the half-order burble), with a burst of combustion noise on each,
// all through the exhaust's resonances and muffler. The layers the game crossfades by revolutions
// are this engine at one speed each, a whole number of engine cycles long, so that they loop.

#include "Content/SoundSet/Clip.h"

#include <algorithm>
#include <cmath>

namespace rw::sounds {

namespace {

constexpr int Cylinders = 4;
// How much stronger or weaker each cylinder fires, in firing order.
constexpr double CylinderStrength[Cylinders] = {1.0, 0.9, 1.07, 0.95};

// The engine turning at `rpm` under `load` (0 coasting to 1 full throttle), both given per sample.
// `loop` > 0 makes it repeat after that many samples: the revolutions must then be steady and fit a
// whole number of cycles in it.
Signal EngineNote(const Signal& rpm, const Signal& load, std::uint64_t seed, std::size_t loop = 0) {
    const std::size_t frames = rpm.size();
    Random random(seed);
    // Each firing's strength and timing, repeating with the loop.
    const std::size_t firings =
        loop > 0 ? static_cast<std::size_t>(std::lround(loop * rpm[0] / 120.0 / Rate)) * Cylinders
                 : static_cast<std::size_t>(frames * 200.0 / Rate) + 1;
    std::vector<double> strength(firings), lateness(firings), noisiness(firings);
    for (std::size_t k = 0; k < firings; ++k) {
        const double coarse = random.Noise(), fine = random.Noise();
        strength[k] = 1 + 0.16 * coarse + 0.08 * fine;
        lateness[k] = 0.025 * random.Noise();
        noisiness[k] = 0.6 + 0.8 * random.Next();
    }
    Signal pressure(frames), combustion(frames);
    // In firings; a loop starts between two, where the exhaust is calm.
    double phase = loop > 0 ? 0.5 : 0;
    std::size_t fired = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double perSample = rpm[i] / 60.0 / 2 * Cylinders / Rate;
        const double next = phase + perSample;
        if (std::floor(next) > std::floor(phase)) {
            const std::size_t k = fired++ % firings;
            const double period = 1.0 / perSample; // samples between firings
            const double at = double(i) + (std::floor(next) - phase) / perSample + lateness[k] * period;
            const double l = load[i], amp = strength[k] * CylinderStrength[k % Cylinders] * (0.35 + 0.65 * l);
            // A sharp rise, then the pulse dies away over a fraction of the gap to the next firing.
            const double rise = 0.00025 * Rate, fall = std::clamp(0.22 * period, 0.0012 * Rate, 0.012 * Rate);
            const double noiseFall = fall * 0.7;
            const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(at)));
            const auto last = std::min(frames, static_cast<std::size_t>(at + 6 * fall));
            for (std::size_t n = first; n < last; ++n) {
                const double t = double(n) - at;
                const double shape = (1 - std::exp(-t / rise)) * std::exp(-t / fall);
                // The rarefaction after the pulse keeps the pressure round zero.
                pressure[n] += static_cast<float>(amp * (shape - 0.35 * std::exp(-t / (2.5 * fall))));
                combustion[n] += static_cast<float>(amp * noisiness[k] * std::exp(-t / noiseFall));
            }
        }
        phase = next;
    }
    const Signal noise = WhiteNoise(frames, random, loop);
    for (std::size_t i = 0; i < frames; ++i) combustion[i] *= noise[i];

    // The exhaust: its pipe's resonances, the muffler opening up with revolutions and load.
    Signal exhaust = Bell(pressure, 95, 1.4, 7);
    exhaust = Bell(exhaust, 340, 2.2, 5);
    exhaust = Bell(exhaust, 1150, 3, 3);
    Signal muffler(frames);
    for (std::size_t i = 0; i < frames; ++i)
        muffler[i] = static_cast<float>(500 + rpm[i] * (0.25 + 0.45 * load[i]));
    exhaust = LowPass(exhaust, muffler, 0.9);
    Signal rough = BandPass(combustion, Curve(1400), 0.8);
    rough = LowPass(rough, muffler, 0.7);
    // The intake's roar grows with the revolutions.
    Signal intakeGain(frames);
    for (std::size_t i = 0; i < frames; ++i)
        intakeGain[i] =
            static_cast<float>(std::clamp((rpm[i] - 1500.0) / 6000, 0.0, 1.0) * (0.3 + 0.7 * load[i]));
    const Signal intake = Times(BandPass(PinkNoise(frames, random, loop), Curve(900), 0.9), intakeGain);

    Signal engine = Mixed({{exhaust, 1.0}, {rough, 0.25}, {intake, 0.3}});
    engine = Saturated(std::move(engine), 1.6);
    return HighPass(engine, Curve(28));
}

// A steady layer at `rpm` of about `seconds`, cut to whole engine cycles.
Clip EngineLayer(const std::string& name, double rpm, double seconds, double loudness, std::uint64_t seed) {
    const auto cycle = static_cast<std::size_t>(std::lround(Rate * 120.0 / rpm));
    const std::size_t frames = cycle * static_cast<std::size_t>(std::lround(seconds * Rate / double(cycle)));
    const std::size_t fade = Frames(0.08);
    const Signal steadyRpm(frames + fade, static_cast<float>(rpm)), load(frames + fade, 0.6f);
    Signal layer = Looped(EngineNote(steadyRpm, load, seed, frames), frames);
    NormaliseRms(layer, loudness);
    Clip clip = Effect("engine/" + name, std::move(layer), true);
    clip.rpm = rpm;
    // Heard the most of all, and small: a finer quality keeps the codec's noise at the seam low.
    clip.quality = 0.5f;
    return clip;
}

// The key turned: the solenoid's clack, the starter motor whining as it turns the engine over against
// each cylinder's compression, the first firings catching, a flare of revolutions, settling at idle.
Clip EngineStart() {
    const double seconds = 3.0, caught = 1.15;
    const std::size_t frames = Frames(seconds);
    const Curve crank = {{0.0, 0},     {0.12, 0},   {0.25, 230}, {caught, 250},
                         {1.35, 1250}, {1.6, 1500}, {2.1, 1000}, {2.6, 900}};
    Signal rpm = crank.Sampled(frames);
    // Each compression stroke drags the starter down.
    double angle = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        angle += rpm[i] / 60.0 / Rate;
        if (t < caught) rpm[i] *= static_cast<float>(1 - 0.22 * std::max(0.0, std::sin(2 * Pi * 2 * angle)));
    }
    const Signal load =
        Curve({{0.0, 0.0}, {caught - 0.05, 0.08}, {caught + 0.05, 1.0}, {1.6, 0.9}, {2.2, 0.3}, {2.6, 0.6}})
            .Sampled(frames);
    Signal engine = EngineNote(rpm, load, 77);
    NormaliseRms(engine, 0.1);
    // The starter motor: its pinion meshing with the flywheel's teeth, and the motor's own buzz.
    Signal mesh(frames), buzz(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        // Once the engine runs, the pinion spins free a moment before it springs back.
        const double turning = t < caught ? rpm[i] : 300.0;
        mesh[i] = static_cast<float>(turning / 60 * 110);
        buzz[i] = static_cast<float>(turning / 60 * 9);
    }
    Signal starter = Mixed({{BandPass(Tone(mesh, Wave::Saw), Curve(900), 1.2), 0.6},
                            {LowPass(Tone(buzz, Wave::Square), Curve(600), 0.7), 0.25}});
    starter = Shaped(std::move(starter), {{0.1, 0}, {0.16, 1}, {caught - 0.05, 1}, {caught + 0.12, 0}});
    Random random(78);
    Signal clack = Times(BandPass(WhiteNoise(Frames(0.06), random), Curve(2200), 1.5),
                         Strike(Frames(0.06), 0.0004, 0.008));
    clack = Mixed({{clack, 1.0}, {Times(Tone(0.06, 160.0), Strike(Frames(0.06), 0.0005, 0.012)), 0.5}});
    Signal start = Mixed({{engine, 1.0}, {starter, 0.18}});
    AddAt(start, clack, 0.08, 0.3);
    FadeEdges(start, 0, 0.15);
    Normalise(start, 0.8);
    return Effect("engine/start", std::move(start));
}

// The gearbox: the clutch's soft thump, the lever's click through the gate and the engaging clunk.
Clip GearChange() {
    Random random(91);
    const std::size_t frames = Frames(0.45);
    auto knock = [&](double hz, double halfLife, double seconds) {
        const std::size_t n = Frames(seconds);
        return Times(Tone(seconds, {{0.0, hz * 1.6}, {0.03, hz}}, Wave::Sine), Strike(n, 0.001, halfLife));
    };
    auto click = [&](double hz, double seconds) {
        const std::size_t n = Frames(seconds);
        return Times(BandPass(WhiteNoise(n, random), Curve(hz), 2.5), Strike(n, 0.0003, seconds / 6));
    };
    Signal change(frames);
    AddAt(change, knock(95, 0.03, 0.2), 0.0, 0.7);
    AddAt(change, click(3200, 0.03), 0.07, 0.35);
    AddAt(change, click(1800, 0.05), 0.19, 0.6);
    AddAt(change, knock(140, 0.025, 0.2), 0.19, 0.9);
    AddAt(change, click(5200, 0.02), 0.215, 0.2);
    change.resize(frames);
    change = LowPass(change, Curve(7000));
    FadeEdges(change, 0, 0.05);
    Normalise(change, 0.7);
    return Effect("engine/gear_change", std::move(change));
}

// The turbocharger spooling up to a high whistle, then the blow-off valve's breath at the lift.
Clip TurboWhistle() {
    Random random(101);
    const double seconds = 1.9;
    const std::size_t frames = Frames(seconds);
    const Curve pitch = {{0.0, 1800}, {0.4, 3600}, {0.9, 5600}, {1.3, 6800}, {1.45, 6400}, {1.8, 4000}};
    const Curve swell = {{0.0, 0}, {0.5, 0.45}, {1.25, 1}, {1.35, 0.6}, {1.8, 0}};
    const Signal hz = pitch.Sampled(frames);
    Signal whistle =
        Mixed({{Tone(hz, Wave::Sine), 0.7}, {BandPass(WhiteNoise(frames, random), hz, 14), 2.5}});
    Signal twice(frames);
    for (std::size_t i = 0; i < frames; ++i) twice[i] = 2 * hz[i];
    whistle = Mixed({{whistle, 1.0}, {Tone(twice, Wave::Sine), 0.08}});
    whistle = Shaped(std::move(whistle), swell);
    Signal blowOff = HighPass(WhiteNoise(Frames(0.6), random), Curve(1400));
    blowOff = LowPass(blowOff, {{0.0, 9000}, {0.5, 3000}});
    Signal flutter = Tone(0.6, {{0.0, 28}, {0.5, 18}});
    for (float& f : flutter) f = 0.7f + 0.3f * f;
    blowOff = Times(Times(std::move(blowOff), Strike(Frames(0.6), 0.01, 0.12)), flutter);
    Signal turbo = whistle;
    AddAt(turbo, blowOff, 1.3, 0.55);
    turbo.resize(frames);
    FadeEdges(turbo, 0.02, 0.08);
    Normalise(turbo, 0.6);
    return Effect("engine/turbo_whistle", std::move(turbo));
}

// Nitrous oxide rushing from its bottle: a bright hiss with a rushing low roar, never quite still.
Clip Nitrous() {
    Random random(111);
    const std::size_t frames = Frames(2.0), fade = Frames(0.1);
    const std::size_t total = frames + fade;
    Signal hiss = HighPass(WhiteNoise(total, random, frames), Curve(1800));
    hiss = Bell(hiss, 4800, 1.2, 6);
    hiss = LowPass(hiss, Curve(13000));
    const Signal roar = LowPass(PinkNoise(total, random, frames), Curve(380));
    Signal unsteady = Wobble(total, 6, random, frames);
    for (float& u : unsteady) u = 0.85f + 0.15f * u;
    Signal nitrous = Times(Mixed({{hiss, 1.0}, {roar, 0.8}}), unsteady);
    nitrous = Looped(nitrous, frames);
    NormaliseRms(nitrous, 0.12);
    return Effect("engine/nitrous", std::move(nitrous), true);
}

} // namespace

Clips EngineClips() {
    return {EngineLayer("idle", 900, 2.0, 0.10, 11),
            EngineLayer("low", 2000, 2.0, 0.12, 12),
            EngineLayer("mid", 3600, 2.0, 0.13, 13),
            EngineLayer("high", 6000, 2.0, 0.14, 14),
            EngineStart(),
            GearChange(),
            TurboWhistle(),
            Nitrous()};
}

} // namespace rw::sounds

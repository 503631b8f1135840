// The car's own sounds: tyres losing grip on asphalt and on grass, impacts of three strengths, the
// indicator's relay, the seat belt's latch, a door shutting and the horn.

#include "Content/SoundSet/Clip.h"

#include <cmath>

namespace rw::sounds {

namespace {

// One tyre's screech: a tone near `hz` that wanders as the rubber sticks and slips.
Signal Screech(std::size_t total, std::size_t period, double hz, Random& random) {
    const Signal drift = Wobble(total, 1.7, random, period), shiver = Wobble(total, 19, random, period);
    const Signal swell = Wobble(total, 4, random, period);
    Signal pitch(total), gain(total);
    for (std::size_t i = 0; i < total; ++i) {
        pitch[i] = static_cast<float>(hz * (1 + 0.07 * drift[i] + 0.012 * shiver[i]));
        gain[i] = static_cast<float>(0.65 + 0.35 * swell[i]);
    }
    const Signal tone =
        Mixed({{Tone(pitch, Wave::Sine, 0, period), 1.0}, {Tone(pitch, Wave::Saw, 0.3, period), 0.25}});
    return Times(BandPass(tone, pitch, 1.6), gain);
}

Clip SquealOnAsphalt() {
    Random random(201);
    const std::size_t frames = Frames(3.0), total = frames + Frames(0.1);
    const Signal scrub = BandPass(WhiteNoise(total, random, frames), Curve(2600), 0.9);
    Signal squeal = Mixed({{Screech(total, frames, 880, random), 1.0},
                           {Screech(total, frames, 1130, random), 0.6},
                           {Screech(total, frames, 1760, random), 0.15},
                           {scrub, 0.2}});
    squeal = Looped(squeal, frames);
    NormaliseRms(squeal, 0.14);
    return Effect("tyres/squeal_asphalt", std::move(squeal), true);
}

// Sliding over grass: a rustling swish, clods and stems crackling, the wheel bumping over the ground.
Clip SkidOnGrass() {
    Random random(211);
    const double seconds = 3.0;
    const std::size_t frames = Frames(seconds), total = frames + Frames(0.1);
    Signal swish = BandPass(WhiteNoise(total, random, frames), Curve(1100), 0.6);
    Signal unsteady = Wobble(total, 5, random, frames);
    for (float& u : unsteady) u = 0.7f + 0.3f * u;
    swish = Times(std::move(swish), unsteady);
    const Signal rumble = LowPass(BrownNoise(total, random, frames), Curve(140), 1.2);
    Signal crackle(total);
    for (int i = 0; i < 150; ++i) {
        // One draw a statement: the order of a call's arguments is the compiler's choice.
        const double hz = random.Between(500, 2500), halfLife = random.Between(0.001, 0.004);
        const Signal grain = Click(random, hz, 1.2, halfLife);
        const double at = random.Between(0, seconds), gain = random.Between(0.2, 1.0);
        AddRepeating(crackle, grain, at, seconds, gain);
    }
    Signal skid = Mixed({{swish, 1.0}, {rumble, 1.4}, {crackle, 0.9}});
    skid = Looped(skid, frames);
    NormaliseRms(skid, 0.13);
    return Effect("tyres/skid_grass", std::move(skid), true);
}

// An impact: the body's thump, the crunch of the panel giving, the panel ringing; `strength` 0..1
// lengthens and deepens all of them, and a heavy one breaks glass.
Clip Impact(const std::string& name, double strength, double peak, std::uint64_t seed) {
    Random random(seed);
    const double seconds = 0.35 + 1.3 * strength;
    Signal hit(Frames(seconds));
    AddAt(hit, Knock(170 - 110 * strength, 1.8, 0.025 + 0.12 * strength, seconds), 0, 1.0);
    const int grains = 3 + static_cast<int>(60 * strength * strength);
    for (int i = 0; i < grains; ++i) {
        const double soon = random.Next() * random.Next(), later = random.Next();
        const double at = 0.12 * strength * soon + 0.3 * strength * later * (i % 3 == 0);
        const double hz = random.Between(900, 4500),
                     halfLife = random.Between(0.002, 0.006 + 0.01 * strength);
        const Signal grain = Click(random, hz, 1.0, halfLife);
        AddAt(hit, grain, at, random.Between(0.3, 1.0) * (1 - at / seconds));
    }
    const double ring[] = {410, 987, 1730, 2650};
    for (double hz : ring)
        AddAt(hit,
              Partial(hz * (1.3 - 0.3 * strength) * random.Between(0.97, 1.03), 0.03 + 0.05 * strength,
                      seconds),
              0, 0.08);
    if (strength > 0.8)
        for (int i = 0; i < 14; ++i) {
            const double hz = random.Between(3500, 9000), at = random.Between(0.05, 0.7);
            AddAt(hit, Partial(hz, 0.03, 0.2), at, random.Between(0.03, 0.1));
        }
    hit.resize(Frames(seconds));
    hit = Saturated(std::move(hit), 1 + 2 * strength);
    hit = LowPass(hit, Curve(4000 + 8000 * strength));
    FadeEdges(hit, 0, 0.05);
    Normalise(hit, peak);
    return Effect("impact/" + name, std::move(hit));
}

// The indicator relay's tick: two contacts closing a hair apart inside a small plastic box.
Clip IndicatorTick() {
    Random random(221);
    Signal tick(Frames(0.07));
    AddAt(tick, Click(random, 2600, 2.5, 0.0015), 0, 1.0);
    AddAt(tick, Click(random, 3800, 3, 0.001), 0.0025, 0.5);
    AddAt(tick, Partial(880, 0.006, 0.05), 0, 0.3);
    tick.resize(Frames(0.07));
    FadeEdges(tick, 0, 0.01);
    Normalise(tick, 0.5);
    return Effect("car/indicator_tick", std::move(tick));
}

// The seat belt: the tongue sliding into the buckle, then the latch's bright click.
Clip SeatBeltClick() {
    Random random(231);
    const double seconds = 0.3;
    Signal belt(Frames(seconds));
    AddAt(belt,
          Shaped(BandPass(WhiteNoise(Frames(0.05), random), Curve(3000), 0.8),
                 {{0.0, 0}, {0.04, 0.3}, {0.05, 0}}),
          0);
    AddAt(belt, Click(random, 5200, 2, 0.0012), 0.06, 1.0);
    AddAt(belt, Partial(3150, 0.012, 0.1), 0.06, 0.25);
    AddAt(belt, Partial(4720, 0.008, 0.1), 0.06, 0.15);
    AddAt(belt, Knock(420, 1.2, 0.008, 0.06), 0.06, 0.3);
    AddAt(belt, Click(random, 4100, 2, 0.0008), 0.072, 0.4);
    belt.resize(Frames(seconds));
    FadeEdges(belt, 0, 0.02);
    Normalise(belt, 0.6);
    return Effect("car/seatbelt_click", std::move(belt));
}

// A door shutting: the air pushed out, the latch catching, the heavy panel's thunk, a small rattle.
Clip Door() {
    Random random(241);
    const double seconds = 0.9;
    Signal door(Frames(seconds));
    AddAt(door,
          Shaped(LowPass(WhiteNoise(Frames(0.08), random), Curve(700)), {{0.0, 0}, {0.07, 0.6}, {0.08, 0}}),
          0);
    AddAt(door, Click(random, 2400, 1.8, 0.002), 0.08, 0.5);
    AddAt(door, Knock(72, 1.6, 0.07, 0.6), 0.081, 1.0);
    AddAt(door, Bell(Knock(210, 1.3, 0.03, 0.3), 240, 2, 6), 0.081, 0.35);
    for (int i = 0; i < 5; ++i)
        AddAt(door, Click(random, random.Between(1500, 3500), 2, 0.0015), 0.11 + 0.025 * i, 0.12);
    door.resize(Frames(seconds));
    door = LowPass(door, Curve(6000));
    FadeEdges(door, 0, 0.1);
    Normalise(door, 0.8);
    return Effect("car/door", std::move(door));
}

// The horn: two discs buzzing at notes a third apart, heard through their trumpets.
Clip Horn() {
    const double seconds = 0.75;
    Signal horn;
    for (double hz : {415.0, 520.0}) {
        const Signal pitch = Curve({{0.0, hz * 0.94}, {0.04, hz}}).Sampled(Frames(seconds));
        horn = Mixed({{horn, 1.0}, {Tone(pitch, Wave::Square), 0.5}, {Tone(pitch, Wave::Saw), 0.5}});
    }
    horn = Bell(horn, 1600, 1.5, 8);
    horn = Bell(horn, 3100, 2, 5);
    horn = LowPass(horn, Curve(5000));
    horn = Saturated(std::move(horn), 2);
    horn = Shaped(std::move(horn), {{0.0, 0}, {0.015, 1}, {seconds - 0.05, 1}, {seconds, 0}});
    Normalise(horn, 0.8);
    return Effect("car/horn", std::move(horn));
}

} // namespace

Clips CarClips() {
    return {SquealOnAsphalt(),
            SkidOnGrass(),
            Impact("light", 0.1, 0.35, 251),
            Impact("medium", 0.5, 0.65, 252),
            Impact("heavy", 1.0, 0.85, 253),
            IndicatorTick(),
            SeatBeltClick(),
            Door(),
            Horn()};
}

} // namespace rw::sounds

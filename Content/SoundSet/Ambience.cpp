// The places' ambience, stereo loops: birds in the country, wind in the open, the city's hum.

#include "Content/SoundSet/Clip.h"

#include <cmath>

namespace rw::sounds {

namespace {

// A bird's note: a sine sweeping through the breakpoints of `pitch`, with a touch of its octave.
Signal Chirp(const Curve& pitch, double seconds) {
    const Signal hz = pitch.Sampled(Frames(seconds));
    Signal twice = hz;
    for (float& f : twice) f *= 2;
    Signal chirp = Mixed({{Tone(hz, Wave::Sine), 1.0}, {Tone(twice, Wave::Sine), 0.12}});
    return Shaped(std::move(chirp), {{0.0, 0}, {seconds * 0.15, 1}, {seconds * 0.7, 0.8}, {seconds, 0}});
}

// A songbird's phrase: a run of quick notes, each a sweep, from a singer `voice` (0..2) of its own.
Signal Song(int voice, Random& random) {
    Signal phrase;
    double at = 0;
    const int notes = 4 + random.Below(5);
    for (int n = 0; n < notes; ++n) {
        Signal note;
        if (voice == 0) { // a warbler: little down-sweeps high up
            const double top = random.Between(4200, 6000);
            note = Chirp({{0.0, top}, {0.06, top * 0.62}}, 0.06);
        } else if (voice == 1) { // a tit: "tee-chu", up then down
            note = Chirp({{0.0, 3400}, {0.05, 4300}, {0.14, 2900}}, 0.15);
        } else { // a finch: a trill of rapid notes
            note = Chirp({{0.0, 3100}, {0.02, 3700}, {0.035, 3200}}, 0.035);
        }
        AddAt(phrase, note, at, random.Between(0.6, 1.0));
        at += double(note.size()) / Rate + (voice == 2 ? 0.012 : random.Between(0.03, 0.09));
    }
    return phrase;
}

Clip Birds() {
    Random random(501);
    const double seconds = 24;
    const std::size_t frames = Frames(seconds), total = frames + Frames(1.5);
    // Leaves stirring, each side its own.
    Stereo scene{HighPass(LowPass(PinkNoise(total, random, frames), Curve(1400)), Curve(200)),
                 HighPass(LowPass(PinkNoise(total, random, frames), Curve(1400)), Curve(200))};
    Signal breeze = Wobble(total, 0.3, random, frames);
    for (float& b : breeze) b = 0.03f + 0.02f * b;
    scene.left = Times(std::move(scene.left), breeze);
    scene.right = Times(std::move(scene.right), breeze);
    // Six birds about the place, each singing from its own spot now and then.
    Stereo song{Signal(total), Signal(total)};
    for (int bird = 0; bird < 6; ++bird) {
        const int voice = bird % 3;
        const double pan = random.Between(-0.9, 0.9), near = random.Between(0.35, 1.0);
        for (double at = random.Between(0, 4); at < seconds - 0.5; at += random.Between(3.0, 7.0))
            AddPanned(song, Song(voice, random), at, pan, 0.25 * near, seconds);
    }
    const Stereo room = Reverb(song, 0.5, 0.6);
    scene = {Mixed({{scene.left, 1.0}, {song.left, 1.0}, {room.left, 0.6}}),
             Mixed({{scene.right, 1.0}, {song.right, 1.0}, {room.right, 0.6}})};
    scene = Looped(scene, frames);
    Normalise(scene, 0.5);
    return InStereo("ambience/birds", Group::Effects, std::move(scene), true);
}

// Wind in the open: gusts rising and falling through a moving band, a whistle in the strongest.
Clip Wind() {
    Random random(511);
    const std::size_t frames = Frames(16), total = frames + Frames(0.3);
    const Signal gusts =
        Mixed({{Wobble(total, 0.2, random, frames), 0.6}, {Wobble(total, 0.9, random, frames), 0.4}});
    Signal band(total), strength(total), whistle(total);
    for (std::size_t i = 0; i < total; ++i) {
        const double g = 0.5 + 0.5 * gusts[i];
        band[i] = static_cast<float>(250 + 700 * g);
        strength[i] = static_cast<float>(0.35 + 0.65 * g);
        whistle[i] = static_cast<float>(900 + 500 * g);
    }
    auto side = [&]() {
        Signal air = BandPass(PinkNoise(total, random, frames), band, 0.9);
        const Signal sing = BandPass(WhiteNoise(total, random, frames), whistle, 25);
        const Signal low = LowPass(BrownNoise(total, random, frames), Curve(120));
        Signal whistling = Times(sing, strength);
        whistling = Times(std::move(whistling), strength);
        return Times(Mixed({{air, 1.0}, {whistling, 1.5}, {low, 0.25}}), strength);
    };
    Stereo wind{side(), side()};
    wind = Looped(wind, frames);
    Normalise(wind, 0.5);
    return InStereo("ambience/wind", Group::Effects, std::move(wind), true);
}

// The city: the rumble of traffic, cars passing now on one side now on the other, a bus, a horn far
// off, the mains' hum of the buildings.
Clip City() {
    Random random(521);
    const double seconds = 20;
    const std::size_t frames = Frames(seconds), total = frames + Frames(1.5);
    auto rumble = [&]() {
        return HighPass(LowPass(BrownNoise(total, random, frames), Curve(260)), Curve(45));
    };
    Stereo city{rumble(), rumble()};
    const Signal hiss = BandPass(PinkNoise(total, random, frames), Curve(900), 0.5);
    city.left = Mixed({{city.left, 0.35}, {hiss, 0.2}});
    city.right = Mixed({{city.right, 0.35}, {hiss, 0.2}});
    Signal hum = Mixed({{Tone(Signal(total, 50.0f), Wave::Sine, 0, frames), 1.0},
                        {Tone(Signal(total, 100.0f), Wave::Sine, 0, frames), 0.5},
                        {Tone(Signal(total, 150.0f), Wave::Sine, 0, frames), 0.25}});
    AddPanned(city, hum, 0, 0, 0.015);
    // A car passing: its tyres' roar and engine swelling and falling, from one side to the other.
    for (int car = 0; car < 7; ++car) {
        const double pass = random.Between(2.5, 5), at = car * seconds / 7 + random.Between(0, 1);
        const std::size_t n = Frames(pass);
        const double engine = random.Between(70, 120), pan = car % 2 == 0 ? 1 : -1;
        const double tyres = random.Between(500, 900);
        const Signal roar = BandPass(WhiteNoise(n, random), Curve(tyres), 0.7);
        const Signal note =
            LowPass(Tone(pass, {{0.0, engine * 1.04}, {pass, engine * 0.96}}, Wave::Saw), Curve(400));
        Signal by = Mixed({{roar, 1.0}, {note, 0.5}});
        by = Shaped(std::move(by), {{0.0, 0}, {pass * 0.5, 1}, {pass, 0}});
        // Split across the sides as it goes by.
        Signal first = Shaped(by, {{0.0, 1}, {pass, 0}}), second = Shaped(by, {{0.0, 0}, {pass, 1}});
        AddPanned(city, first, at, -0.8 * pan, 0.5, seconds);
        AddPanned(city, second, at, 0.8 * pan, 0.5, seconds);
    }
    // A horn, twice, a few streets away.
    Signal horn = Mixed({{Tone(0.25, 410.0, Wave::Square), 0.5}, {Tone(0.25, 515.0, Wave::Square), 0.5}});
    horn = Shaped(LowPass(horn, Curve(1200)), {{0.0, 0}, {0.02, 1}, {0.22, 1}, {0.25, 0}});
    AddPanned(city, horn, 7.3, 0.4, 0.12, seconds);
    AddPanned(city, horn, 7.7, 0.4, 0.12, seconds);
    const Stereo streets = Reverb(city, 0.6, 0.5);
    city = {Mixed({{city.left, 1.0}, {streets.left, 0.4}}), Mixed({{city.right, 1.0}, {streets.right, 0.4}})};
    city = Looped(city, frames);
    Normalise(city, 0.5);
    return InStereo("ambience/city", Group::Effects, std::move(city), true);
}

} // namespace

Clips AmbienceClips() {
    return {Birds(), Wind(), City()};
}

} // namespace rw::sounds

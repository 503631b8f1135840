// The world's signals: the train's five-chime air horn, the level crossing's bell and the police
// car's siren.

#include "Content/SoundSet/Clip.h"

#include <cmath>

namespace rw::sounds {

namespace {

// The train's horn: five air chimes sounding a B6 chord (D#4 F#4 G#4 B4 D#5), each a reed buzzing
// through its bell, rising to pitch as the air comes and sagging as it goes.
Clip TrainHorn() {
    Random random(401);
    const double seconds = 2.8, held = 2.3;
    const std::size_t frames = Frames(seconds);
    Signal horn(frames);
    for (double note : {63.0, 66.0, 68.0, 71.0, 75.0}) {
        const double hz = NoteHz(note) * random.Between(0.997, 1.003);
        const Signal pitch =
            Curve({{0.0, hz * 0.96}, {0.12, hz}, {held, hz}, {seconds, hz * 0.97}}).Sampled(frames);
        Signal chime = Mixed({{Tone(pitch, Wave::Saw), 0.6}, {Tone(pitch, Wave::Square, 0.2), 0.4}});
        chime = Bell(chime, hz * 3, 2, 6);
        AddAt(horn, chime, 0, 1.0);
    }
    horn = LowPass(horn, Curve(3500));
    horn = Saturated(std::move(horn), 0.6);
    const Signal air = LowPass(BandPass(WhiteNoise(frames, random), Curve(1200), 0.7), Curve(2500));
    horn = Mixed({{horn, 1.0}, {air, 0.12}});
    horn = Shaped(std::move(horn), {{0.0, 0}, {0.09, 1}, {held, 1}, {seconds, 0}});
    Normalise(horn, 0.75);
    return Effect("world/train_horn", std::move(horn));
}

// The crossing's bell: a gong struck twice a second, its inharmonic partials ringing into the next.
Clip CrossingBell() {
    Random random(411);
    const int strikes = 8;
    const double every = 0.5, seconds = strikes * every;
    const std::size_t frames = Frames(seconds);
    Signal gong(Frames(1.6));
    const std::pair<double, double> partials[] = {
        {1.0, 1.0}, {2.32, 0.6}, {4.25, 0.35}, {6.63, 0.2}, {9.38, 0.1}};
    for (const auto& [ratio, gain] : partials)
        AddAt(gong, Partial(720 * ratio, 0.28 / ratio + 0.03, 1.6, 0.0003), 0, gain);
    AddAt(gong, Click(random, 3000, 1.5, 0.0007), 0, 0.5);
    Signal bell(frames + Frames(0.05));
    for (int i = 0; i < strikes; ++i) AddRepeating(bell, gong, i * every, seconds, i % 2 == 0 ? 1.0 : 0.92);
    bell = Looped(bell, frames);
    Normalise(bell, 0.7);
    return Effect("world/crossing_bell", std::move(bell), true);
}

// The police siren's wail: a square tone through the speaker's horn, rising and falling, twice a loop.
Clip PoliceSiren() {
    const double seconds = 7.0, rise = 2.1, fall = 1.4;
    const std::size_t frames = Frames(seconds), total = frames + Frames(0.05);
    Signal pitch(total);
    for (std::size_t i = 0; i < total; ++i) {
        const double t = std::fmod(double(i) / Rate, rise + fall);
        const double u =
            t < rise ? (1 - std::cos(Pi * t / rise)) / 2 : (1 + std::cos(Pi * (t - rise) / fall)) / 2;
        pitch[i] = static_cast<float>(620 + 880 * u);
    }
    Signal siren =
        Mixed({{Tone(pitch, Wave::Square, 0, frames), 0.6}, {Tone(pitch, Wave::Sine, 0, frames), 0.6}});
    siren = Bell(siren, 1800, 1.2, 6);
    siren = LowPass(siren, Curve(4500));
    siren = Saturated(std::move(siren), 1.5);
    siren = Looped(siren, frames);
    Normalise(siren, 0.75);
    return Effect("world/police_siren", std::move(siren), true);
}

} // namespace

Clips WorldClips() {
    return {TrainHorn(), CrossingBell(), PoliceSiren()};
}

} // namespace rw::sounds

// The menus' sounds: a button's click, a coin counted, a star revealed, and the short stingers of a
// lesson passed and of a lesson failed.

#include "Content/SoundSet/Clip.h"

#include <cmath>

namespace rw::sounds {

namespace {

// A small bell's note: a sine with a few overtones that die away faster than it.
Signal Chime(double hz, double halfLife, double seconds) {
    return Mixed({{Partial(hz, halfLife, seconds), 1.0},
                  {Partial(2 * hz, halfLife * 0.5, seconds), 0.35},
                  {Partial(3 * hz, halfLife * 0.3, seconds), 0.12},
                  {Partial(4.2 * hz, halfLife * 0.2, seconds), 0.06}});
}

// A brass-like note: saws a hair apart, their brightness swelling in with the breath, a late vibrato.
Signal Brass(double midi, double seconds, double hold) {
    const std::size_t frames = Frames(seconds);
    const double hz = NoteHz(midi);
    Signal pitch(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        pitch[i] = static_cast<float>(hz * (1 + std::min(1.0, t / 0.3) * 0.004 * std::sin(2 * Pi * 5.5 * t)));
    }
    Signal wide = pitch;
    for (float& p : wide) p *= 1.003f;
    Signal note = Mixed({{Tone(pitch, Wave::Saw), 0.5}, {Tone(wide, Wave::Saw, 0.37), 0.5}});
    note = LowPass(note, {{0.0, hz * 1.5}, {0.06, hz * 6}, {hold, hz * 4}, {seconds, hz * 2}}, 1.1);
    return Shaped(std::move(note), {{0.0, 0}, {0.03, 1}, {hold, 0.8}, {seconds, 0}});
}

Clip ButtonClick() {
    Random random(301);
    Signal click = Times(Tone(0.05, {{0.0, 1600}, {0.02, 900}}), Strike(Frames(0.05), 0.0005, 0.006));
    AddAt(click, Click(random, 4000, 1.5, 0.0006), 0, 0.4);
    click.resize(Frames(0.05));
    FadeEdges(click, 0, 0.005);
    Normalise(click, 0.45);
    return Effect("ui/click", std::move(click));
}

// A coin counted: two quick bright notes, the second ringing on (short: it repeats as coins count up).
Clip Coin() {
    Signal coin(Frames(0.32));
    AddAt(coin, Chime(NoteHz(83), 0.03, 0.06), 0, 0.8);  // B5
    AddAt(coin, Chime(NoteHz(88), 0.08, 0.26), 0.06, 1); // E6
    coin.resize(Frames(0.32));
    FadeEdges(coin, 0, 0.03);
    Normalise(coin, 0.55);
    return Effect("ui/coin", std::move(coin));
}

// A star revealed: a quick rising arpeggio of bells over a shimmer.
Clip Star() {
    Random random(311);
    const double seconds = 1.1;
    Signal star(Frames(seconds));
    const double notes[] = {84, 88, 91, 96}; // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i)
        AddAt(star, Chime(NoteHz(notes[i]), 0.12 + 0.06 * i, seconds - 0.06 * i), 0.06 * i, 0.6);
    Signal shimmer = BandPass(WhiteNoise(Frames(0.9), random), Curve(8500), 2);
    Signal flutter = Tone(0.9, 31.0);
    for (float& f : flutter) f = 0.5f + 0.5f * f;
    shimmer = Times(Times(std::move(shimmer), flutter), Strike(Frames(0.9), 0.15, 0.12));
    AddAt(star, shimmer, 0.05, 0.5);
    star.resize(Frames(seconds));
    FadeEdges(star, 0, 0.1);
    Normalise(star, 0.6);
    return Effect("ui/star", std::move(star));
}

// A lesson passed: a rising fanfare in C major that lands on its chord, a bell on top.
Clip Pass() {
    const double seconds = 1.9;
    Signal pass(Frames(seconds));
    AddAt(pass, Brass(67, 0.16, 0.1), 0.0, 0.5);  // G4
    AddAt(pass, Brass(72, 0.16, 0.1), 0.13, 0.5); // C5
    AddAt(pass, Brass(76, 0.16, 0.1), 0.26, 0.5); // E5
    for (double note : {60.0, 64.0, 67.0, 72.0, 79.0}) AddAt(pass, Brass(note, 1.45, 0.7), 0.4, 0.35);
    AddAt(pass, Chime(NoteHz(96), 0.35, 1.4), 0.4, 0.25);
    pass.resize(Frames(seconds));
    FadeEdges(pass, 0, 0.1);
    Normalise(pass, 0.8);
    return Effect("ui/pass", std::move(pass));
}

// A lesson failed: two falling notes over a low minor chord, muted.
Clip Fail() {
    const double seconds = 1.6;
    Signal fail(Frames(seconds));
    AddAt(fail, Brass(64, 0.35, 0.25), 0.0, 0.6);                                        // E4
    AddAt(fail, Brass(60, 1.1, 0.6), 0.32, 0.6);                                         // C4
    for (double note : {45.0, 52.0, 57.0}) AddAt(fail, Brass(note, 1.3, 0.5), 0.3, 0.3); // A minor, low
    fail = LowPass(fail, Curve(1800));
    fail.resize(Frames(seconds));
    FadeEdges(fail, 0, 0.1);
    Normalise(fail, 0.75);
    return Effect("ui/fail", std::move(fail));
}

} // namespace

Clips InterfaceClips() {
    return {ButtonClick(), Coin(), Star(), Pass(), Fail()};
}

} // namespace rw::sounds

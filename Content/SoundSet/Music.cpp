// The menu's theme: 96 seconds at 120 beats a minute in A minor, looping. A drum kit, a synth bass,
// a pad holding each chord, a plucked arpeggio echoing from side to side and a lead singing two
// melodies, through a shared room. Twelve phrases of four bars: an intro, verses, choruses, a
// bridge, and an outro that leads back into the intro.

#include "Content/SoundSet/Clip.h"

#include <array>
#include <cmath>

namespace rw::sounds {

namespace {

constexpr double Beat = 0.5, Bar = 4 * Beat, Step = Beat / 4; // a sixteenth
constexpr int PhraseBars = 4;

struct Chord {
    int root;                 // the bass's note
    std::array<int, 4> tones; // the pad's voicing
};
constexpr Chord Am{45, {57, 60, 64, 67}}, F{41, {53, 57, 60, 64}}, C{48, {55, 60, 62, 64}},
    G{43, {55, 59, 62, 67}}, Em{40, {55, 59, 62, 64}}, Dm{38, {53, 57, 62, 65}};
constexpr std::array<Chord, 4> Verse{Am, F, C, G}, Chorus{F, G, Em, Am}, Bridge{Dm, Em, F, G};

// A melody of a phrase: (note, beats) one after the other, note 0 a rest.
using Melody = std::vector<std::pair<int, double>>;
const Melody ChorusFirst = {{72, 1},   {69, .5}, {72, .5},  {74, 1},  {72, 1}, {71, 1}, {67, .5}, {71, .5},
                            {74, 1.5}, {76, .5}, {76, 1.5}, {74, .5}, {71, 1}, {67, 1}, {69, 3},  {0, 1}};
const Melody ChorusSecond = {{72, 1},  {69, .5}, {72, .5},  {77, 1},  {76, 1}, {74, 1},
                             {71, .5}, {74, .5}, {79, 1.5}, {76, .5}, {76, 1}, {79, 1},
                             {76, .5}, {74, .5}, {71, 1},   {69, 3},  {0, 1}};
const Melody VerseFirst = {{76, .5}, {76, .5}, {74, .5}, {72, .5}, {74, 1}, {76, 1}, {72, 2}, {69, 1},
                           {72, 1},  {67, .5}, {69, .5}, {72, 1},  {76, 1}, {74, 1}, {74, 3}, {0, 1}};
const Melody VerseSecond = {{76, .5}, {76, .5}, {74, .5}, {72, .5}, {74, 1}, {76, 1},
                            {77, 1},  {76, 1},  {72, 1},  {69, 1},  {67, 1}, {72, 1},
                            {76, 1},  {79, 1},  {74, 2},  {71, 1},  {74, 1}};

enum class Drums { None, Hats, Full, Half, HalfWithFill };

struct Passage {
    const std::array<Chord, 4>* chords;
    Drums drums;
    bool bass, pad, arpeggio;
    const Melody* lead;
    bool leadDoubled; // an octave below, softly
};
const Passage Arrangement[] = {
    {&Verse, Drums::Hats, false, true, true, nullptr, false}, // intro
    {&Verse, Drums::Full, true, true, true, nullptr, false},  // verse
    {&Verse, Drums::Full, true, true, true, nullptr, false},
    {&Chorus, Drums::Full, true, true, false, &ChorusFirst, false}, // chorus
    {&Chorus, Drums::Full, true, true, true, &ChorusSecond, false},
    {&Verse, Drums::Full, true, false, true, &VerseFirst, false}, // second verse
    {&Verse, Drums::Full, true, true, true, &VerseSecond, false},
    {&Bridge, Drums::Half, true, true, false, nullptr, false}, // bridge
    {&Bridge, Drums::HalfWithFill, true, true, true, nullptr, false},
    {&Chorus, Drums::Full, true, true, false, &ChorusFirst, true}, // last chorus
    {&Chorus, Drums::Full, true, true, true, &ChorusSecond, true},
    {&Verse, Drums::Hats, true, true, true, nullptr, false}, // outro, into the intro
};
constexpr double Length = std::size(Arrangement) * PhraseBars * Bar;

Signal Kick() {
    const double seconds = 0.4;
    Signal kick =
        Times(Tone(seconds, {{0.0, 165}, {0.03, 80}, {0.1, 50}}), Strike(Frames(seconds), 0.001, 0.07));
    Random random(601);
    AddAt(kick, Click(random, 3500, 1, 0.0008), 0, 0.3);
    return Saturated(std::move(kick), 1.5);
}

Signal Snare() {
    Random random(602);
    const double seconds = 0.3;
    Signal snare = Times(BandPass(WhiteNoise(Frames(seconds), random), Curve(3800), 0.5),
                         Strike(Frames(seconds), 0.001, 0.045));
    return Mixed({{snare, 1.0}, {Knock(190, 1.3, 0.025, seconds), 0.6}});
}

Signal Hat(double halfLife, std::uint64_t seed) {
    Random random(seed);
    const std::size_t n = Frames(halfLife * 9);
    return Times(HighPass(WhiteNoise(n, random), Curve(7500)), Strike(n, 0.0005, halfLife));
}

// A synth bass: a saw and a sub-octave sine, its filter closing after the pluck.
Signal Bass(int note, double seconds) {
    const double hz = NoteHz(note);
    Signal bass = Mixed({{Tone(seconds, hz, Wave::Saw), 0.6}, {Tone(seconds, hz / 2), 0.5}});
    bass = LowPass(bass, {{0.0, hz * 7}, {0.12, hz * 2.5}, {seconds, hz * 2}}, 1.3);
    return Shaped(std::move(bass), {{0.0, 0}, {0.005, 1}, {0.15, 0.8}, {seconds - 0.03, 0.75}, {seconds, 0}});
}

// The pad: each tone of the chord as two saws a hair apart, one a side, swelling in and out.
Stereo Pad(const Chord& chord, double seconds) {
    const std::size_t frames = Frames(seconds + 0.6);
    Stereo pad{Signal(frames), Signal(frames)};
    for (int tone : chord.tones) {
        const double hz = NoteHz(tone);
        AddAt(pad.left, Tone(seconds + 0.6, hz * 0.9965, Wave::Saw, 0.1), 0, 0.25);
        AddAt(pad.right, Tone(seconds + 0.6, hz * 1.0035, Wave::Saw, 0.6), 0, 0.25);
    }
    const Curve swell = {{0.0, 0}, {0.35, 1}, {seconds, 0.85}, {seconds + 0.6, 0}};
    pad.left = Shaped(LowPass(pad.left, {{0.0, 700}, {seconds * 0.6, 1500}, {seconds + 0.6, 900}}), swell);
    pad.right = Shaped(LowPass(pad.right, {{0.0, 700}, {seconds * 0.6, 1500}, {seconds + 0.6, 900}}), swell);
    return pad;
}

// A plucked note of the arpeggio.
Signal Pluck(int note) {
    const double hz = NoteHz(note), seconds = 0.3;
    const Signal pluck = LowPass(Tone(seconds, hz, Wave::Square), {{0.0, hz * 8}, {0.15, hz * 1.5}}, 1.2);
    return Times(pluck, Strike(Frames(seconds), 0.002, 0.06));
}

// The lead: a triangle with an edge of saw, breathing in, its vibrato coming late.
Signal Lead(int note, double seconds) {
    const double hz = NoteHz(note), tail = 0.12;
    const std::size_t frames = Frames(seconds + tail);
    Signal pitch(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        pitch[i] = static_cast<float>(
            hz * (1 + std::clamp((t - 0.18) / 0.3, 0.0, 1.0) * 0.006 * std::sin(2 * Pi * 5.2 * t)));
    }
    Signal lead = Mixed({{Tone(pitch, Wave::Triangle), 1.0}, {Tone(pitch, Wave::Saw), 0.25}});
    lead = LowPass(lead, Curve(hz * 5));
    return Shaped(std::move(lead), {{0.0, 0}, {0.02, 1}, {0.2, 0.85}, {seconds, 0.8}, {seconds + tail, 0}});
}

// The theme's parts, dry and sent to the room.
struct Mix {
    Stereo dry, send;
    void Add(const Signal& what, double at, double pan, double gain, double toRoom) {
        AddPanned(dry, what, at, pan, gain, Length);
        if (toRoom > 0) AddPanned(send, what, at, pan, gain * toRoom, Length);
    }
};

void PlayDrums(Mix& mix, Drums drums, double start, int bar, const Signal& kick, const Signal& snare,
               const std::array<Signal, 3>& hats) {
    if (drums == Drums::None) return;
    const bool last = bar == PhraseBars - 1;
    for (int step = 0; step < 16; ++step) {
        const double at = start + step * Step;
        if (step % 2 == 0) {
            const bool open = step == 14 && bar % 2 == 1;
            mix.Add(open ? hats[2] : hats[step % 4 == 0 ? 0 : 1], at, 0.3, step % 4 == 0 ? 0.22 : 0.15, 0.1);
        }
        if (drums == Drums::Hats) continue;
        if (drums == Drums::Full) {
            if (step == 0 || step == 6 || step == 8 || (step == 11 && bar % 2 == 1))
                mix.Add(kick, at, 0, 0.9, 0);
            if (step == 4 || step == 12) mix.Add(snare, at, 0.05, 0.45, 0.3);
        } else {
            if (step == 0 || (step == 10 && bar % 2 == 1)) mix.Add(kick, at, 0, 0.9, 0);
            if (step == 8) mix.Add(snare, at, 0.05, 0.45, 0.35);
            if (drums == Drums::HalfWithFill && last && step >= 8)
                mix.Add(snare, at, 0.05, 0.12 + 0.04 * (step - 8), 0.3);
        }
    }
}

Clip Theme() {
    const std::size_t frames = Frames(Length), total = frames + Frames(3.0);
    Mix mix{{Signal(total), Signal(total)}, {Signal(total), Signal(total)}};
    const Signal kick = Kick(), snare = Snare();
    const std::array<Signal, 3> hats = {Hat(0.014, 611), Hat(0.01, 612), Hat(0.08, 613)};
    double start = 0;
    for (const Passage& phrase : Arrangement) {
        for (int bar = 0; bar < PhraseBars; ++bar) {
            const Chord& chord = (*phrase.chords)[bar];
            const double at = start + bar * Bar;
            PlayDrums(mix, phrase.drums, at, bar, kick, snare, hats);
            if (phrase.bass) {
                const bool held = phrase.drums == Drums::Half || phrase.drums == Drums::HalfWithFill ||
                                  phrase.drums == Drums::Hats;
                if (held) {
                    mix.Add(Bass(chord.root, 2 * Beat - 0.05), at, 0, 0.5, 0);
                    mix.Add(Bass(chord.root, 2 * Beat - 0.05), at + 2 * Beat, 0, 0.45, 0);
                } else {
                    const int line[8] = {0, 0, 12, 0, 7, 0, 12, 0};
                    for (int e = 0; e < 8; ++e)
                        mix.Add(Bass(chord.root + line[e], Beat / 2 - 0.03), at + e * Beat / 2, 0,
                                e % 2 ? 0.4 : 0.5, 0);
                }
            }
            if (phrase.pad) {
                const Stereo pad = Pad(chord, Bar - 0.05);
                AddPanned(mix.dry, pad.left, at, -0.8, 0.3, Length);
                AddPanned(mix.dry, pad.right, at, 0.8, 0.3, Length);
                AddPanned(mix.send, pad.left, at, -0.8, 0.15, Length);
                AddPanned(mix.send, pad.right, at, 0.8, 0.15, Length);
            }
            if (phrase.arpeggio) {
                const int order[16] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 2, 1, 3};
                for (int step = 0; step < 16; ++step) {
                    const Signal note = Pluck(chord.tones[static_cast<std::size_t>(order[step])] + 12);
                    const double pan = step % 2 ? 0.45 : -0.45, when = at + step * Step;
                    mix.Add(note, when, pan, 0.12, 0.4);
                    mix.Add(note, when + 3 * Step, -pan, 0.05, 0.4); // the echo a dotted eighth on
                }
            }
        }
        if (phrase.lead) {
            double at = start;
            for (const auto& [note, beats] : *phrase.lead) {
                if (note > 0) {
                    mix.Add(Lead(note, beats * Beat - 0.04), at, -0.1, 0.3, 0.5);
                    if (phrase.leadDoubled) mix.Add(Lead(note - 12, beats * Beat - 0.04), at, 0.2, 0.14, 0.5);
                }
                at += beats * Beat;
            }
        }
        start += PhraseBars * Bar;
    }
    const Stereo room = Reverb(mix.send, 0.8, 0.45);
    Stereo theme{Saturated(Mixed({{mix.dry.left, 1.0}, {room.left, 0.7}}), 1.2),
                 Saturated(Mixed({{mix.dry.right, 1.0}, {room.right, 0.7}}), 1.2)};
    theme = Looped(theme, frames);
    Normalise(theme, 0.89);
    Clip clip = InStereo("music/menu", Group::Music, std::move(theme), true);
    clip.quality = 0.1f;
    return clip;
}

} // namespace

Clips MusicClips() {
    return {Theme()};
}

} // namespace rw::sounds

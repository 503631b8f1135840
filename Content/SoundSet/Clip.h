// A clip of the sound set as the game knows it, and the families of clips the set is made of.
#pragma once

#include "Content/SoundSet/Signal.h"

#include <string>
#include <vector>

namespace rw::sounds {

// The mixer's group a clip plays in, under the volume of the settings.
enum class Group { Music, Effects, Voice };

struct Clip {
    // The file's path below Content/Sounds without ".ogg": "engine/idle", "voice/SeatBeltWarning".
    std::string name{};
    Group group = Group::Effects;
    bool loop = false;
    // One signal (mono) or two (left, right), at 44.1 kHz.
    std::vector<Signal> channels{};
    // Ogg Vorbis quality, -0.1 (smallest) to 1.
    float quality = 0.3f;
    // An engine layer's revolutions a minute, which the game pitches it from.
    double rpm = 0;
    // A voice line's words.
    std::string text{};
};
using Clips = std::vector<Clip>;

// An effect: mono, in the effects group.
Clip Effect(std::string name, Signal sound, bool loop = false);
// A stereo clip.
Clip InStereo(std::string name, Group group, Stereo sound, bool loop);

// Engine layers, start, gear change, turbo and nitrous.
Clips EngineClips();
// Tyres, impacts and the car's own sounds (indicator, seat belt, door, horn).
Clips CarClips();
// The menus' clicks, coins, stars and the stingers of a pass and a failure.
Clips InterfaceClips();
// The train's horn, the crossing's bell, the police siren.
Clips WorldClips();
// The places' ambience: birds, wind and the city.
Clips AmbienceClips();
// The menu's theme.
Clips MusicClips();

} // namespace rw::sounds

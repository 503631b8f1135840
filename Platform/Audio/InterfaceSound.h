#pragma once

#include "Platform/Audio/AudioSource.h"

#include <string_view>
#include <vector>

namespace rw {

// The user interface's own sounds (a tap on a button, a coin counted): heard flat, from no place, on
// the sound stage's next frame. Without a sound stage nothing is heard, and no more than a few wait.
class InterfaceSound {
public:
    struct Cue {
        AudioClip clip;
        float volume = 1;
    };

    static void Play(std::string_view clip, float volume = 1);
    // The sounds asked for since the last call.
    static const std::vector<Cue>& Take();
};

} // namespace rw

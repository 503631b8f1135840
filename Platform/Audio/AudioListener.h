#pragma once

#include "Platform/Component.h"

namespace rw {

// The player's ears, usually on the main camera: the audio back end mixes the sources as heard
// from here. The volume and the pause hold for the whole game.
class AudioListener : public Component {
public:
    // 0 (silent) to 1 (full).
    static float volume() { return volume_; }
    // Clamped to 0..1.
    static void SetVolume(float v);
    // While paused no source is heard (the pause menu).
    static bool paused() { return paused_; }
    static void SetPaused(bool value) { paused_ = value; }

private:
    static inline float volume_ = 1;
    static inline bool paused_ = false;
};

} // namespace rw

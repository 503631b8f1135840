/*
 * Registers the listener component and keeps the game-wide volume within 0 to 1.
 */
#include "Platform/Audio/AudioListener.h"

#include "Platform/Math.h"
#include "Platform/Reflection.h"

#include <cmath>

namespace rw {

static const auto audioListenerRegistration = Reflect<AudioListener>("AudioListener");

void AudioListener::SetVolume(float v) {
    // NaN counts as silence.
    volume_ = std::isnan(v) ? 0.0f : Mathf::Clamp01(v);
}

} // namespace rw

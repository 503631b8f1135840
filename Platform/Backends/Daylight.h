#pragma once

#include "Platform/Math.h"

#include <cstddef>
#include <vector>

namespace rw {

// The light of the open air, worked out before anything is drawn: the sky's colours as the sun's
// height and strength leave them, the fill light that the sky and the ground give to every surface,
// and the lamps worth lighting the picture with. No OpenGL here: the renderer hands it numbers.

// The sky's three colours (sRGB): straight up, at the horizon and below it.
struct SkyColors {
    Color zenith, horizon, ground;
    float rotation = 0;
    // The share of the sky clouds cover, 0 to 1.
    float clouds = 0;
};

// How much of the day's light is left, 0 (night) to 1 (the sun high and at full strength), for a sun
// in the direction `toSun` shining at `intensity` (1.1 is a clear day's).
float DaylightShare(Vector3 toSun, float intensity);

// The day's sky as the sun leaves it: darker as the daylight fades, the horizon warmer while the sun is
// low, a deep blue at night.
SkyColors UnderTheSun(const SkyColors& day, Vector3 toSun, float intensity);

// The light from all around (linear): from above (the sky) and from below (the ground).
struct FillLight {
    Color sky, ground;
};

// The fill for a sky (linear colours), a sun (linear, its strength included) and the scene's own
// ambient light (linear).
FillLight AmbientFill(const SkyColors& linearSky, Color linearSun, Color linearAmbient);

// A lamp's place and reach.
struct LampReach {
    Vector3 at;
    float range = 0;
};

// Of `lamps`, the indices of at most `most` to light the picture seen from `eye` with, in their order.
std::vector<std::size_t> LampsToLight(const std::vector<LampReach>& lamps, Vector3 eye, std::size_t most);

} // namespace rw

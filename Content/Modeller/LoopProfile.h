// The track of the stunt loop: the modeller draws it (Stunts.cpp) and the scene generator lays the
// loop's colliders on it, section by section.
#pragma once

#include <cmath>

namespace rw::modeller {

// Metres: the loop's radius, the track's width and thickness, and how far the way out lies to the
// side (+x) of the way in, so that it clears it.
constexpr float LoopRadius = 6, LoopWidth = 4, LoopShift = 5, LoopThickness = 0.3f;
// Straight sections of the track, once round.
constexpr int LoopSections = 48;

// The track's centre line `t` of the way round (0 in, 1 out), the loop entered along +z at the
// origin: eased from one lane to the other while it turns once about x.
template <class T> struct LoopPoint { T x, y, z; };
template <class T> LoopPoint<T> LoopCentre(T t) {
    const T a = 2 * T(3.14159265358979) * t;
    return {T(LoopShift) * (3 * t * t - 2 * t * t * t), T(LoopRadius) - T(LoopRadius) * std::cos(a),
            T(LoopRadius) * std::sin(a)};
}

} // namespace rw::modeller

// The driving surface of the stunt ramps: the modeller draws it (Stunts.cpp) and the scene
// generator lays the ramps' colliders on it, section by section.
#pragma once

#include <cmath>

namespace rw::modeller {

// Straight sections of the surface from the foot to the lip.
constexpr int RampSections = 8;

// The surface's height `t` of the way from the foot (0) to the lip (1), as a share of the ramp's
// height: it curves up like a kicker.
constexpr double RampRise(double t) {
    return t * (0.4 + 0.6 * t);
}

// The share of the way from the foot at which the surface stands `rise` (a share of the height) high:
// RampRise turned about.
inline double RampRun(double rise) {
    return (std::sqrt(0.16 + 2.4 * rise) - 0.4) / 1.2;
}

} // namespace rw::modeller

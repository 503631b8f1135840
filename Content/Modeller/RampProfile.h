// The driving surface of the stunt ramps: the modeller draws it (Stunts.cpp) and the scene
// generator lays the ramps' colliders on it, section by section.
#pragma once

namespace rw::modeller {

// Straight sections of the surface from the foot to the lip.
constexpr int RampSections = 8;

// The surface's height `t` of the way from the foot (0) to the lip (1), as a share of the ramp's
// height: it curves up like a kicker.
constexpr double RampRise(double t) {
    return t * (0.4 + 0.6 * t);
}

} // namespace rw::modeller

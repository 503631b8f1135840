#pragma once

#include <string>

namespace rw {

// The mode code kept under "GameplayType"; it prefixes the per-mode progress keys ("-2_LevelFinished").
namespace GameplayType {
inline constexpr int Lessons = 0;
inline constexpr int FreeRide = 2;
inline constexpr int MegaRamp = -1;
inline constexpr int BreakMode = -2;
inline constexpr int Parking = -3;

// A per-mode key: the mode code in decimal, then the fixed text ("0_currentLevel").
inline std::string Key(int mode, const char* text) {
    return std::to_string(mode) + text;
}
} // namespace GameplayType

} // namespace rw

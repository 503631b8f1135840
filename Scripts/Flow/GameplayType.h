#pragma once

namespace rw {

// The mode code kept under "GameplayType"; it prefixes the per-mode progress keys ("-2_LevelFinished").
namespace GameplayType {
inline constexpr int Lessons = 0;
inline constexpr int FreeRide = 2;
inline constexpr int MegaRamp = -1;
inline constexpr int BreakMode = -2;
inline constexpr int Parking = -3;
} // namespace GameplayType

} // namespace rw

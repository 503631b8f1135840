#pragma once

#include <cstdint>

namespace rw {

// The game's random numbers: one seedable stream, the same sequence for the same seed on every
// platform (the mapping to ranges is our own, not the standard library's).
class Random {
public:
    static void InitState(std::uint64_t seed);
    // A whole number from `min` up to but not including `max` (`min` when the range is empty).
    static int Range(int min, int max);
    // A number from `min` to `max`, both included.
    static float Range(float min, float max);
    // A number from 0 to 1, both included.
    static float value();

private:
    static std::uint64_t Next();
    static inline std::uint64_t state_ = 0x853c49e6748fea9bULL;
};

} // namespace rw

/*
 * Advances one shared 64-bit state by a fixed step per draw and maps the mixed result to whole or
 * floating-point numbers.
 */
#include "Platform/Random.h"

namespace rw {

void Random::InitState(std::uint64_t seed) { state_ = seed; }

std::uint64_t Random::Next() {
    // splitmix64: small, fast and well distributed.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting, as max - min can overflow an int: -2147483648 to 2147483647
    // spans 4294967295.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Next() % span));
}

// Keeps the top 24 bits, which a float holds exactly; the divisor 16777215 makes 1 reachable.
float Random::value() { return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

} // namespace rw

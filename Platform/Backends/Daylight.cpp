#include "Platform/Backends/Daylight.h"

#include <algorithm>
#include <numeric>

namespace rw {
namespace {

Color Scaled(Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a};
}
Color Add(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, 1};
}
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
float Smoothstep(float from, float to, float x) {
    const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A clear night's sky, and the glow round a setting sun.
constexpr SkyColors Night{{0.02f, 0.03f, 0.08f, 1}, {0.05f, 0.06f, 0.11f, 1}, {0.02f, 0.02f, 0.025f, 1}};
constexpr Color Sunset{0.8f, 0.42f, 0.25f, 1};
// A clear day's sun.
constexpr float FullSun = 1.1f;

} // namespace

float DaylightShare(Vector3 toSun, float intensity) {
    return Smoothstep(-0.1f, 0.5f, toSun.y) * std::clamp(intensity / FullSun, 0.0f, 1.0f);
}

SkyColors UnderTheSun(const SkyColors& day, Vector3 toSun, float intensity) {
    const float daylight = DaylightShare(toSun, intensity);
    // Strongest with the sun just over the horizon, gone once it is high or set.
    const float glow = (1 - Smoothstep(0, 0.45f, toSun.y)) * Smoothstep(-0.15f, 0, toSun.y) *
                       std::clamp(intensity / 0.3f, 0.0f, 1.0f);
    SkyColors sky = day;
    sky.zenith = Mix(Night.zenith, day.zenith, daylight);
    sky.horizon =
        Mix(Mix(Night.horizon, day.horizon, daylight), Scaled(Sunset, 0.3f + 0.7f * daylight), 0.6f * glow);
    sky.ground = Mix(Night.ground, day.ground, daylight);
    return sky;
}

FillLight AmbientFill(const SkyColors& sky, Color sun, Color ambient) {
    // The sky's light comes from all of it, the bright horizon as much as the blue above; some of the
    // sunlight comes back from the air and from everything it falls on.
    const Color fromAbove = Scaled(Mix(sky.zenith, sky.horizon, 0.5f), 0.8f);
    return {Add(Add(fromAbove, Scaled(sun, 0.12f)), Scaled(ambient, 0.8f)),
            Add(Add(Scaled(sky.ground, 0.8f), Scaled(sun, 0.06f)), Scaled(ambient, 0.4f))};
}

std::vector<std::size_t> LampsToLight(const std::vector<LampReach>& lamps, Vector3 eye, std::size_t most) {
    std::vector<std::size_t> order(lamps.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // How far from the eye a lamp's light ends.
    const auto reach = [&](std::size_t i) { return Vector3::Distance(lamps[i].at, eye) - lamps[i].range; };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return reach(a) < reach(b); });
    if (order.size() > most) order.resize(most);
    return order;
}

} // namespace rw

// The open air's light: the sky under a low or a set sun, the fill light in the shade, the lamps lit.

#include "Platform/Backends/Daylight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace rw {
namespace {

float Luminance(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// A sun `degrees` over the horizon.
Vector3 SunAt(float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    return Vector3{0.5f * std::cos(r), std::sin(r), 0.85f * std::cos(r)}.normalized();
}

const SkyColors Day{{0.19f, 0.3f, 0.47f, 1}, {0.6f, 0.65f, 0.74f, 1}, {0.3f, 0.3f, 0.27f, 1}};

TEST(Daylight, FadesWithTheSunsHeightAndStrength) {
    EXPECT_GT(DaylightShare(SunAt(50), 1.1f), 0.95f);
    const float dusk = DaylightShare(SunAt(12), 0.4f);
    EXPECT_GT(dusk, 0.05f);
    EXPECT_LT(dusk, 0.45f);
    EXPECT_LT(DaylightShare(SunAt(-10), 0.2f), 0.02f);
}

TEST(Daylight, TheSkyDarkensAtDuskAndNight) {
    const SkyColors day = UnderTheSun(Day, SunAt(50), 1.1f);
    EXPECT_NEAR(Luminance(day.zenith), Luminance(Day.zenith), 0.02f) << "a clear day keeps its sky";
    const SkyColors dusk = UnderTheSun(Day, SunAt(12), 0.4f);
    EXPECT_LT(Luminance(dusk.zenith), 0.5f * Luminance(Day.zenith));
    EXPECT_LT(Luminance(dusk.horizon), 0.7f * Luminance(Day.horizon));
    EXPECT_GT(dusk.horizon.r, dusk.horizon.b) << "a low sun warms the horizon";
    const SkyColors night = UnderTheSun(Day, SunAt(-10), 0.2f);
    EXPECT_LT(Luminance(night.zenith), 0.15f * Luminance(Day.zenith));
    EXPECT_LT(Luminance(night.horizon), 0.2f * Luminance(Day.horizon));
    EXPECT_GE(night.zenith.b, night.zenith.r) << "the night sky stays blue, not grey";
}

TEST(Daylight, ShadeIsFilledWithNearlyNeutralLight) {
    const auto linear = [](Color c) {
        return Color{Mathf::SrgbToLinear(c.r), Mathf::SrgbToLinear(c.g), Mathf::SrgbToLinear(c.b), 1};
    };
    const SkyColors sky{linear(Day.zenith), linear(Day.horizon), linear(Day.ground)};
    const Color sun{2.42f, 2.42f, 2.42f, 1}, ambient = linear({0.2f, 0.2f, 0.2f, 1});
    const FillLight fill = AmbientFill(sky, sun, ambient);
    // A surface in a building's shadow gets an eighth of the sunlight or more, and a yellow car stays
    // yellow: the fill's blue is not far above its red.
    EXPECT_GT(Luminance(fill.sky), Luminance(sun) / 8);
    EXPECT_LT(fill.sky.b, 1.35f * fill.sky.r);
    EXPECT_GT(Luminance(fill.ground), 0.3f * Luminance(fill.sky));
    EXPECT_LT(Luminance(fill.ground), Luminance(fill.sky));
    // With no sun at all there is still some light from the sky.
    EXPECT_GT(Luminance(AmbientFill(sky, {0, 0, 0, 1}, ambient).sky), 0.02f);
}

TEST(Daylight, TheLampsNearestTheEyeAreLit) {
    std::vector<LampReach> lamps;
    for (int i = 0; i < 12; ++i) lamps.push_back({{0, 5, 40.0f * static_cast<float>(i)}, 15});
    // A lamp far off with a long reach counts by where its light ends.
    lamps.push_back({{0, 5, 600}, 200});
    std::vector<std::size_t> lit = LampsToLight(lamps, {0, 2, 440}, 8);
    std::sort(lit.begin(), lit.end());
    EXPECT_EQ(lit, (std::vector<std::size_t>{5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(LampsToLight(lamps, {0, 2, 0}, 20).size(), lamps.size());
    EXPECT_TRUE(LampsToLight({}, {0, 0, 0}, 8).empty());
}

} // namespace
} // namespace rw

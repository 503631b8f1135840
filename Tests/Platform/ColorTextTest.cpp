/*
 * Checks colour parsing, colour printing and the conversion between RGB and HSV against tables of
 * worked values. Channels are floats from 0 to 1, so an expected byte is written as its value over
 * 255. The HSV table is run in both directions: what comes out of the first conversion is fed to
 * the second.
 */
#include "Platform/ColorText.h"

#include <gtest/gtest.h>

#include <optional>

namespace rw {
namespace {

TEST(ColorText, ReadsTheFourHtmlFormsAndNothingElse) {
    // The short forms double each digit: the last 8 in #f008 stands for 0x88, so its alpha is 136
    // / 255.
    const std::pair<const char*, std::optional<Color>> cases[] = {
        {"#ff0000", Color{1, 0, 0, 1}},
        {"#F00", Color{1, 0, 0, 1}},
        {"#f008", Color{1, 0, 0, 0x88 / 255.0f}},
        {"#3366CC80", Color{0.2f, 0.4f, 0.8f, 0x80 / 255.0f}},
        {"#", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"ff0000", std::nullopt},
        {"#gg0000", std::nullopt},
        {"#ff00001", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const auto color = ColorText::ParseHtml(text);
        // An ASSERT, because the values of both optionals are read below.
        ASSERT_EQ(color.has_value(), expected.has_value());
        if (color) {
            EXPECT_EQ(*color, *expected);
        }
    }
}

TEST(ColorText, WritesEightUppercaseDigitsAndTheLogForm) {
    // 0.5 * 255 is 127.5 and is written as 80, which is 128: the byte is rounded, not cut off.
    EXPECT_EQ(ColorText::ToHtmlRGBA({1, 0.5f, 0, 1}), "FF8000FF");
    EXPECT_EQ(ColorText::ToHtmlRGBA({-1, 2, 0.2f, 0.5f}), "00FF3380"); // held within 0 to 1
    EXPECT_EQ(ColorText::ToString({1, 0.5f, 0, 0.25f}), "RGBA(1.000, 0.500, 0.000, 0.250)");
}

TEST(ColorHsv, ConvertsBothWaysAndGreysHaveNoHue) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, 0, 1, 1},
        {{0, 1, 0, 1}, 1.0f / 3, 1, 1},
        {{0, 0, 1, 1}, 2.0f / 3, 1, 1},
        {{1, 0, 1, 1}, 5.0f / 6, 1, 1},
        {{0.5f, 0.25f, 0, 1}, 1.0f / 12, 1, 0.5f},
        {{0.5f, 0.5f, 0.5f, 1}, 0, 0, 0.5f},
        {{0, 0, 0, 1}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, which no case expects, so an output left unwritten fails.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-6f);
        EXPECT_NEAR(s, c.s, 1e-6f);
        EXPECT_NEAR(v, c.v, 1e-6f);
        const Color back = Color::HSVToRGB(h, s, v);
        EXPECT_NEAR(back.r, c.rgb.r, 1e-6f);
        EXPECT_NEAR(back.g, c.rgb.g, 1e-6f);
        EXPECT_NEAR(back.b, c.rgb.b, 1e-6f);
        EXPECT_EQ(back.a, 1);
    }
    EXPECT_EQ(Color::HSVToRGB(1, 1, 1), Color::HSVToRGB(0, 1, 1)); // a whole turn is red again
}

} // namespace
} // namespace rw

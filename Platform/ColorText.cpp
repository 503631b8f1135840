/*
 * Translates colours to and from text, going through 8-bit components for the hex forms. ParseHtml
 * accepts 3, 4, 6 or 8 hex digits after a "#", whereas ToHtmlRGBA writes eight digits without one,
 * so its result needs a "#" in front to be parsed again.
 */
#include "Platform/ColorText.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace rw {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int Byte(float component) {
    // Rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128.
    return static_cast<int>(std::lround(Mathf::Clamp01(component) * 255));
}

} // namespace

std::optional<Color> ColorText::ParseHtml(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    const std::string_view digits = text.substr(1);
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    for (char c : digits)
        if (HexDigit(c) < 0) return std::nullopt;
    // One digit a component stands for the byte of two such digits (F is FF).
    const std::size_t width = n <= 4 ? 1 : 2;
    // Alpha starts at 1 and stays so when the text has only three components.
    std::array<float, 4> components{0, 0, 0, 1};
    for (std::size_t i = 0; i * width < n; ++i) {
        int value = 0;
        for (std::size_t k = 0; k < width; ++k) value = value * 16 + HexDigit(digits[i * width + k]);
        // 17 is 0x11, so it doubles the digit: 8 becomes 136, or 0x88.
        if (width == 1) value *= 17;
        components[i] = static_cast<float>(value) / 255.0f;
    }
    return Color{components[0], components[1], components[2], components[3]};
}

std::string ColorText::ToHtmlRGBA(Color c) {
    // Eight digits and the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    return text;
}

std::string ColorText::ToString(Color c) {
    char text[64];
    std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return text;
}

} // namespace rw

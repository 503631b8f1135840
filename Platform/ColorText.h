#pragma once

#include "Platform/Math.h"

#include <optional>
#include <string>
#include <string_view>

namespace rw {

// Colours written as text.
class ColorText {
public:
    // An HTML hex colour: "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" in either case (alpha 1 when not
    // given); nothing for any other text.
    static std::optional<Color> ParseHtml(std::string_view text);
    // Eight uppercase hex digits, red, green, blue and alpha, each component rounded to 0 to 255
    // ("FF000080").
    static std::string ToHtmlRGBA(Color c);
    // As the debug log writes a colour: "RGBA(1.000, 0.500, 0.000, 1.000)".
    static std::string ToString(Color c);
};

} // namespace rw

#pragma once

#include "Platform/NamedEnum.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Graphic.h"

#include <string>

namespace rw {

// Where a text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

inline constexpr EnumName<TextAnchor> TextAnchorNames[] = {
    {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
    {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
    {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
    {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
    {TextAnchor::LowerRight, "LowerRight"}};
template <> struct FieldCodec<TextAnchor> : NamedEnumCodec<TextAnchor, TextAnchorNames> {};

// A text label of the user interface, written in its rectangle: its words wrap where the rectangle's
// width ends and, when the lines would still be taller than the rectangle (or a word wider), the font
// shrinks until they fit (see FitText). Line breaks ("\n") in the text always break.
class Text : public Graphic {
public:
    Text() { color = Color::black(); }

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

} // namespace rw

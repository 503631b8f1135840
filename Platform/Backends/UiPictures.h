#pragma once

#include "Platform/Backends/SpritePainter.h"

#include <memory>
#include <string>

namespace rw {

// The drawings behind UiSprites, by sprite name; each returns nullptr for a name it does not draw.
// Icons of the driving controls and panels (UiIcons.cpp): white or grey, for the Image's colour to tint.
std::shared_ptr<UiImage> PaintIcon(const std::string& sprite);
// The rule signs, "ui/sign_<rule>", and the loading screen's pictures, "Loading/..." (UiSigns.cpp):
// in their own colours.
std::shared_ptr<UiImage> PaintSign(const std::string& sprite);
std::shared_ptr<UiImage> PaintLoadingPicture(const std::string& sprite);

// Where a drawing goes in a picture: its own coordinates (-1 to 1) scaled by `size` around `centre`.
struct SpritePlace {
    SpritePoint centre{0, 0};
    float size = 1;
    SpritePoint operator()(float x, float y) const { return {centre.x + x * size, centre.y + y * size}; }
    float operator()(float length) const { return length * size; }
};

// Glyphs the icons and the signs share, as shapes at a place.
SpriteShape SeatBeltGlyph(const SpritePlace& at);
SpriteShape LowBeamGlyph(const SpritePlace& at);

// Paints the sign of a rule ("stop", "seat_belt", ...) at a place of a picture; false for a rule
// without one.
bool PaintSignAt(SpritePainter& painter, const std::string& rule, const SpritePlace& at);

} // namespace rw

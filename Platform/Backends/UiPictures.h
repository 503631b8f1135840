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
// The garage's pictures (UiGarage.cpp), in their own colours: the prints "prints/0".."prints/7"
// (opaque, laid on a car's body by its texture coordinates with the top towards the nose: white where
// the paint shows through), the stickers "stickers/0".."stickers/9" (white with dark edges on clear,
// for their tint to colour), the rims "wheels/0".."wheels/9", the engine upgrades "engine/0".."engine/2"
// and the spoilers "spoilers/0".."spoilers/3"; and for the colour panels the hue strip "ui/hue", the
// ring round the pad's handle "ui/ring" and the squares behind a see-through colour,
// "ui/transparency".
std::shared_ptr<UiImage> PaintGaragePicture(const std::string& sprite);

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

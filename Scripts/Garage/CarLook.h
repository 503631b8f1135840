#pragma once

#include "Platform/Math.h"

#include <optional>
#include <string>
#include <string_view>

namespace rw {

class CarCustomization;

// What one car looks like, as the appearance applier's Multi steps take it: read from the choices
// saved for a car, sent with a networked car to the other players' devices, and put on their copy of
// it. Parts left out keep what the car's template has.
struct CarLook {
    std::optional<Vector3> paint;
    std::optional<Color> windows;
    std::optional<int> print;
    int sticker = -1; // none
    Color stickerTint = Color::white();
    int wheels = 0;
    std::optional<Color> wheelTint;
    int engine = 0; // the upgrade's step, 1 to 3; 0 none
    float suspensionFront = 0.15f;
    float suspensionRear = 0.15f;
    int spoiler = -1; // none

    // The look saved for the car of a catalogue index (its applier's CarId).
    static CarLook Saved(int carId);

    // A short text for the wire, and back. A text that is not a look gives nullopt and says why.
    std::string ToText() const;
    static std::optional<CarLook> FromText(std::string_view text, std::string& error);

    // Dresses a car through its applier's Multi steps.
    void DressWith(CarCustomization& applier) const;
};

} // namespace rw

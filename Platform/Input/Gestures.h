#pragma once

#include "Platform/Math.h"

namespace rw {

// What the player's fingers do this frame to a view turned and zoomed by hand (the garage's camera):
// one finger drags, two pinch. Touches the user interface took (Touch::claimed) count for none of
// it. In the window the mouse drags as a finger does, and its wheel zooms as a pinch does.
struct Gestures {
    // How many pixels apart a pinch spreads for one notch of the wheel turned away from the player.
    static constexpr float PixelsPerWheelNotch = 40;

    // The free touches on the screen.
    int fingers = 0;
    // With one finger: how far it moved this frame, in pixels.
    Vector2 drag;
    // With two: the distance between them, in pixels.
    float pinchSpan = 0;
    // The wheel's turn this frame as the pixels a pinch would spread by (negative: close).
    float wheelSpread = 0;

    // As of this frame's input.
    static Gestures Current();
};

} // namespace rw

/*
 * Turns the unclaimed touches and the wheel of the current input frame into one drag or pinch
 * reading.
 */
#include "Platform/Input/Gestures.h"

#include "Platform/Input/Input.h"

#include <vector>

namespace rw {

Gestures Gestures::Current() {
    std::vector<const Touch*> free;
    for (const Touch& touch : Input::touches())
        if (!touch.claimed) free.push_back(&touch);
    Gestures now;
    now.fingers = static_cast<int>(free.size());
    if (free.size() == 1) now.drag = free[0]->deltaPosition;
    if (free.size() == 2) now.pinchSpan = (free[0]->position - free[1]->position).magnitude();
    // Two notches away from the player give 80 pixels.
    now.wheelSpread = Input::mouseScrollDelta() * PixelsPerWheelNotch;
    return now;
}

} // namespace rw

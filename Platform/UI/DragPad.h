#pragma once

#include "Platform/Math.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/UiEvent.h"

namespace rw {

// An area the player drags on, such as a colour picker's saturation and value pad: while a pointer
// that went down on it is held, onDrag reports where the pointer is, as shares of the area's
// rectangle from its lower left (0, 0) to its upper right (1, 1), held within it.
class DragPad : public Selectable {
public:
    UiEvent<Vector2> onDrag;

    // A pointer at `share` of the rectangle: fires onDrag with it held within 0 to 1, if the pad is
    // interactable.
    void DragTo(Vector2 share);
};

} // namespace rw

#pragma once

#include "Platform/Json.h"
#include "Platform/Math.h"

namespace rw {

// The user interface as laid out on a screen of `screenSize` pixels, for scripts and tests to check
// without reading pixels:
//   "screen": [width, height],
//   "controls": every control shown on a canvas, {"path", "rect": [x, y, width, height] from the lower
//               left, "interactable", "touched": whether a touch on its middle reaches it},
//   "texts": every text drawn, {"path", "text", "rect", "fontPixels", "alignment" (a TextAnchor),
//            "covered": whether a mostly opaque picture is drawn over the middle of its box},
//   "popup": the path of the popup that stands over the screen (ModalLayer), if one does.
Json LaidOutScreen(Vector2 screenSize);

} // namespace rw

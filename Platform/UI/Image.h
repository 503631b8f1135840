#pragma once

#include "Platform/UI/Graphic.h"

#include <string>

namespace rw {

// A picture of the user interface: a sprite by name ("ui/steering_wheel", or the name of a texture
// made in code, Texture2D, which then shows whole), tinted by `color`. An Image outside every Canvas
// is drawn in the world instead, as a flat picture on its object (WorldImages).
class Image : public Graphic {
public:
    std::string sprite;
    // How much of the picture shows, 0 to 1, filled from the left (progress bars, timers).
    float fillAmount = 1;
};

// A whole texture by name drawn in the rectangle, tinted by `color` (camera views, photos).
class RawImage : public Graphic {
public:
    std::string texture;
};

} // namespace rw

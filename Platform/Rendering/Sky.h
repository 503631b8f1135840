#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"

namespace rw {

// The colours of a place's open sky on a clear day, for the renderer's sky, its fog and its fill
// light (the first enabled one counts; a sky material of RenderSettings is painted instead). The sun
// of the scene darkens it at dusk and at night.
class Sky : public Component {
public:
    Color zenith{0.19f, 0.3f, 0.47f, 1};
    Color horizon{0.6f, 0.65f, 0.74f, 1};
    Color ground{0.3f, 0.3f, 0.27f, 1};
    // The share of the sky the clouds cover, 0 to 1.
    float clouds = 0.35f;
};

} // namespace rw

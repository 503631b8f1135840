#pragma once

#include "Platform/Component.h"

namespace rw {

class Camera;

// Fog that thickens towards the ground, seen by `camera` (the scene's "Height Fog Global" object).
// It holds its settings only; drawing it is the renderer's.
class HeightFog : public Component {
public:
    Ref<Camera> camera;
};

} // namespace rw

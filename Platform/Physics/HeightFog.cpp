/*
 * Registers the fog component and its camera field for reflection during static initialisation.
 */
#include "Platform/Physics/HeightFog.h"

#include "Platform/Reflection.h"
#include "Platform/Rendering/Camera.h"

namespace rw {

static const auto heightFogRegistration = Reflect<HeightFog>("HeightFog").Field("camera", &HeightFog::camera);

} // namespace rw

#include "Platform/Rendering/RenderSettings.h"

#include "Platform/Rendering/MaterialLibrary.h"

namespace rw {

void RenderSettings::SetSkybox(std::string_view materialName) {
    // Get throws before the assignment, so an unknown name leaves the earlier sky in place.
    skybox_ = MaterialLibrary::Current().Get(materialName);
}

void RenderSettings::Reset() {
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogDensity = 0.01f;
    ambientLight = {0.2f, 0.2f, 0.2f, 1};
    skybox_.reset();
}

} // namespace rw

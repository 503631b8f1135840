#include "Platform/Rendering/Camera.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"

#include <algorithm>
#include <cmath>

namespace rw {

// clearFlags uses the codec specialised for CameraClear beside the enumeration, not the general
// one that reads enumerations by number.
static const auto cameraRegistration = Reflect<Camera>("Camera")
                                           .Field("fieldOfView", &Camera::fieldOfView)
                                           .Field("nearClipPlane", &Camera::nearClipPlane)
                                           .Field("farClipPlane", &Camera::farClipPlane)
                                           .Field("clearFlags", &Camera::clearFlags)
                                           .Field("backgroundColor", &Camera::backgroundColor)
                                           .Field("depth", &Camera::depth)
                                           .Field("cullingMask", &Camera::cullingMask);

Camera* Camera::main() {
    if (!Engine::Running()) return nullptr;
    for (Camera* camera : Engine::Current().EnabledComponents<Camera>())
        if (camera->gameObject().CompareTag("MainCamera")) return camera;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    if (!Engine::Running()) return {};
    const auto enabled = Engine::Current().EnabledComponents<Camera>();
    std::vector<Camera*> cameras(enabled.begin(), enabled.end());
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

float Camera::VerticalFieldOfView(float aspect) const {
    const float designed = std::clamp(fieldOfView, 1.0f, 179.0f);
    constexpr float DesignedAspect = 16.0f / 9.0f;
    if (!(aspect > 0) || aspect >= DesignedAspect) return designed;
    const float tanHalf = std::tan(designed * 0.5f * Mathf::Deg2Rad) * DesignedAspect / aspect;
    return std::min(2.0f * std::atan(tanHalf) * Mathf::Rad2Deg, 179.0f);
}

} // namespace rw

#pragma once

#include "Platform/Math.h"
#include "Platform/Rendering/Material.h"

#include <memory>
#include <string_view>

namespace rw {

// How the world looks beyond its objects: fog, ambient light and the sky, read by the renderer.
// The sky is a material; its "_Rotation" number turns it about the vertical axis, in degrees:
//
//   RenderSettings::SetSkybox("SkyDay");
//   RenderSettings::skybox()->SetFloat("_Rotation", 120);
class RenderSettings {
public:
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
    // Exponential fog: the share of light lost per metre.
    static inline float fogDensity = 0.01f;
    static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1};

    // nullptr when there is no sky (cameras clearing to the sky paint their background colour).
    static Material* skybox() { return skybox_.get(); }
    static void SetSkybox(std::shared_ptr<Material> material) { skybox_ = std::move(material); }
    // The running engine's library material of that name; ContentError when there is none.
    static void SetSkybox(std::string_view materialName);

    // Back to no fog, the default ambient light and no sky.
    static void Reset();

private:
    static inline std::shared_ptr<Material> skybox_;
};

} // namespace rw

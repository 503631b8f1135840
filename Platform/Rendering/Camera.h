#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"
#include "Platform/NamedEnum.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/Layers.h"

#include <cstdint>
#include <vector>

namespace rw {

// What a camera paints before it draws: the sky, a plain colour, or nothing but a fresh depth
// buffer (a camera drawn over another), or nothing at all.
enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };

inline constexpr EnumName<CameraClear> CameraClearNames[] = {{CameraClear::Skybox, "Skybox"},
                                                             {CameraClear::SolidColor, "SolidColor"},
                                                             {CameraClear::DepthOnly, "DepthOnly"},
                                                             {CameraClear::Nothing, "Nothing"}};
template <> struct FieldCodec<CameraClear> : NamedEnumCodec<CameraClear, CameraClearNames> {};

// A view of the scene from the object's place along its forward axis, drawn into the window while
// enabled. Cameras draw in increasing depth, later ones over earlier ones.
class Camera : public Component {
public:
    // Vertical, in degrees, on a screen of the game's designed shape (16:9) or wider.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float depth = 0;
    // The layers of the objects it shows.
    std::uint32_t cullingMask = AllLayers;

    bool SeesLayer(int layer) const { return MaskHasLayer(cullingMask, layer); }
    // The vertical angle it draws with on a screen of this width to height: on a screen narrower than
    // 16:9 (a tablet's 4:3) it opens up so as to keep the width of view of 16:9, so that the scene
    // stands as it was framed between the controls, which keep the designed layout across the width.
    float VerticalFieldOfView(float aspect) const;

    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* main();
    // Every enabled camera on an active object, in drawing order (by depth).
    static std::vector<Camera*> allCameras();
};

} // namespace rw

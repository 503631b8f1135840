#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"
#include "Platform/NamedEnum.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/Layers.h"

#include <cstdint>

namespace rw {

// Directional lights shine along the object's forward axis from everywhere (the sun); point lights
// shine all around from the object's place; spot lights shine a cone along the forward axis.
enum class LightType { Directional, Point, Spot };

inline constexpr EnumName<LightType> LightTypeNames[] = {
    {LightType::Directional, "Directional"}, {LightType::Point, "Point"}, {LightType::Spot, "Spot"}};
template <> struct FieldCodec<LightType> : NamedEnumCodec<LightType, LightTypeNames> {};

// A light of the scene, placed and aimed by the object's transform. It shines while enabled.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    // How far point and spot lights reach, in metres.
    float range = 10;
    // The full angle of a spot light's cone, in degrees.
    float spotAngle = 30;
    // The layers of the objects it lights.
    std::uint32_t cullingMask = AllLayers;

    bool LightsLayer(int layer) const { return MaskHasLayer(cullingMask, layer); }
};

} // namespace rw

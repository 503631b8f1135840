#pragma once

#include "Platform/Math.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace rw {

// How a surface looks: colours, textures and numbers by property name ("_Color", "_MainTex",
// "_Glossiness"), read by the renderer. Shared materials come from the MaterialLibrary; a renderer
// makes copies of its own when one object is to look different from the others.
class Material {
public:
    template <class V> using Properties = std::map<std::string, V, std::less<>>;

    static constexpr std::string_view MainColor = "_Color";
    static constexpr std::string_view MainTexture = "_MainTex";

    explicit Material(std::string materialName = {});

    std::string name;

    // The main colour, white unless set.
    Color color() const { return GetColor(MainColor); }
    void SetColor(Color value) { SetColor(MainColor, value); }
    const std::string& mainTexture() const { return GetTexture(MainTexture); }

    void SetColor(std::string_view property, Color value);
    // Black when the material has no such colour.
    Color GetColor(std::string_view property) const;
    // A texture by name ("stickers/3").
    void SetTexture(std::string_view property, std::string texture);
    // Empty when the material has no such texture.
    const std::string& GetTexture(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    // 0 when the material has no such number.
    float GetFloat(std::string_view property) const;
    // Whether the property is set as a colour, a texture or a number.
    bool HasProperty(std::string_view property) const;

    const Properties<Color>& colors() const { return colors_; }
    const Properties<std::string>& textures() const { return textures_; }
    const Properties<float>& floats() const { return floats_; }

private:
    Properties<Color> colors_;
    Properties<std::string> textures_;
    Properties<float> floats_;
};

} // namespace rw

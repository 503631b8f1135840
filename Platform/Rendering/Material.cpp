/*
 * Keeps a material's properties in three separate maps by kind of value, so one name can hold a
 * colour, a texture and a number at once. The setters share one insert-or-replace helper, and the
 * getters share one lookup that falls back to a default.
 */
#include "Platform/Rendering/Material.h"

namespace rw {
namespace {

template <class V> void Set(Material::Properties<V>& properties, std::string_view property, V value) {
    if (auto it = properties.find(property); it != properties.end())
        it->second = std::move(value);
    else
        properties.emplace(std::string(property), std::move(value));
}

// A miss returns `none` itself, so it must outlive the result: a getter returning by value may
// pass a temporary, but GetTexture returns a reference and needs the static `noTexture`.
template <class V>
const V& Get(const Material::Properties<V>& properties, std::string_view property, const V& none) {
    const auto it = properties.find(property);
    return it == properties.end() ? none : it->second;
}

const std::string noTexture;

} // namespace

Material::Material(std::string materialName) : name(std::move(materialName)) {
    // Without this entry an unset main colour would read as GetColor's fallback, black.
    colors_.emplace(std::string(MainColor), Color::white());
}

void Material::SetColor(std::string_view property, Color value) {
    Set(colors_, property, value);
}

Color Material::GetColor(std::string_view property) const {
    return Get(colors_, property, Color::black());
}

void Material::SetTexture(std::string_view property, std::string texture) {
    Set(textures_, property, std::move(texture));
}

const std::string& Material::GetTexture(std::string_view property) const {
    return Get(textures_, property, noTexture);
}

void Material::SetFloat(std::string_view property, float value) {
    Set(floats_, property, value);
}

float Material::GetFloat(std::string_view property) const {
    return Get(floats_, property, 0.0f);
}

bool Material::HasProperty(std::string_view property) const {
    return colors_.contains(property) || textures_.contains(property) || floats_.contains(property);
}

} // namespace rw

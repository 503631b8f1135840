/*
 * Turns a JSON object of materials into shared Material objects and hands them out by name.
 * Current() takes the engine's library or makes one through Read and then Parse, which reads the
 * materials one by one. A ContentError thrown deep inside gains the property, the group and the
 * file on its way out. Lookups return the stored pointer, so a change made through one holder is
 * seen by the others.
 */
#include "Platform/Rendering/MaterialLibrary.h"

#include "Platform/Engine.h"

namespace rw {
namespace {

constexpr const char* LibraryFile = "Materials.json";

// `readOne` throws a bare message and the place is put in front here: a number given as a texture
// becomes "/CarPaint/textures/_MainTex: expected a texture name".
void ReadProperties(const Json& j, const std::string& at, auto&& readOne) {
    if (!j.is_object()) throw ContentError(at + ": expected an object of properties by name");
    for (const auto& [property, value] : j.items()) {
        try {
            readOne(property, value);
        } catch (const ContentError& e) {
            throw ContentError(at + "/" + property + ": " + e.what());
        }
    }
}

Material ReadMaterial(const std::string& name, const Json& j, const std::string& at) {
    if (!j.is_object()) throw ContentError(at + ": expected a material description");
    Material material(name);
    // The codecs take a reference resolver even for colours and numbers, which refer to no object.
    NoReferences none;
    for (const auto& [key, value] : j.items()) {
        const std::string here = at + "/" + key;
        // "color" and a "_Color" entry inside "colors" set the same property, so whichever is read
        // later wins.
        if (key == "color") {
            Color c;
            try {
                FieldCodec<Color>::Read(value, c, none);
            } catch (const ContentError& e) {
                throw ContentError(here + ": " + e.what());
            }
            material.SetColor(c);
        } else if (key == "colors") {
            ReadProperties(value, here, [&](const std::string& property, const Json& v) {
                Color c;
                FieldCodec<Color>::Read(v, c, none);
                material.SetColor(property, c);
            });
        } else if (key == "textures") {
            ReadProperties(value, here, [&](const std::string& property, const Json& v) {
                if (!v.is_string()) throw ContentError("expected a texture name");
                material.SetTexture(property, v.get<std::string>());
            });
        } else if (key == "floats") {
            ReadProperties(value, here, [&](const std::string& property, const Json& v) {
                float number = 0;
                FieldCodec<float>::Read(v, number, none);
                material.SetFloat(property, number);
            });
        } else {
            // An unknown key fails the load, so a misspelt group such as "texture" is reported
            // rather than silently dropped.
            throw ContentError(here + ": unknown material property group '" + key +
                               "' (known: color, colors, textures, floats)");
        }
    }
    return material;
}

} // namespace

MaterialLibrary& MaterialLibrary::Current() {
    Engine& engine = Engine::Current();
    if (auto* library = engine.GetSystem<MaterialLibrary>()) return *library;
    // The file is read before the system is added, so a malformed file leaves the engine without a
    // library and the next call reads it again.
    return engine.AddSystem<MaterialLibrary>(Read(engine.contentDir() / LibraryFile));
}

MaterialLibrary MaterialLibrary::Read(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return {};
    return Parse(ReadTextFile(file), file);
}

MaterialLibrary MaterialLibrary::Parse(const std::string& text, const std::filesystem::path& file) {
    const Json doc = ParseJson(text, file.string());
    if (!doc.is_object()) throw ContentError(file.string() + ": expected an object of materials by name");
    MaterialLibrary library;
    // One bad material fails the whole file; the caller gets no partly filled library.
    try {
        for (const auto& [name, description] : doc.items())
            library.Add(ReadMaterial(name, description, "/" + name));
    } catch (const ContentError& e) {
        throw ContentError(file.string() + ": " + e.what());
    }
    return library;
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) const {
    const auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

std::shared_ptr<Material> MaterialLibrary::Get(std::string_view name) const {
    if (auto material = Find(name)) return material;
    throw ContentError("no material named '" + std::string(name) + "' (materials are defined in " +
                       LibraryFile + ")");
}

std::shared_ptr<Material> MaterialLibrary::Add(Material material) {
    auto shared = std::make_shared<Material>(std::move(material));
    // Replacing swaps the pointer in the map, so holders of the earlier material keep that one.
    // The key is copied from the name now; renaming the material later does not move it.
    materials_.insert_or_assign(shared->name, shared);
    return shared;
}

} // namespace rw

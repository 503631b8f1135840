#pragma once

#include "Platform/EngineSystem.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/Material.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace rw {

// The game's materials by name, shared by every renderer that names them. They are read from
// Materials.json in the content folder:
//
//   {"CarPaint": {"color": [0.8, 0.1, 0.1], "textures": {"_MainTex": "cars/paint"},
//                 "floats": {"_Glossiness": 0.6}, "colors": {"_EmissionColor": [0, 0, 0]}},
//    "Glass": {"color": [0.6, 0.8, 1, 0.4]}}
//
// Changing a shared material changes it for every object using it, for as long as the engine runs.
class MaterialLibrary final : public EngineSystem {
public:
    MaterialLibrary() = default;

    // The running engine's library, read from <content>/Materials.json on first use; without that
    // file the library starts empty. A program or test may add its own library to the engine first.
    static MaterialLibrary& Current();
    // Throws ContentError naming the file and the place when the file is malformed.
    static MaterialLibrary Read(const std::filesystem::path& file);
    static MaterialLibrary Parse(const std::string& text, const std::filesystem::path& file);

    // nullptr when there is none of that name.
    std::shared_ptr<Material> Find(std::string_view name) const;
    // Throws ContentError when there is none of that name.
    std::shared_ptr<Material> Get(std::string_view name) const;
    // Adds the material under its name, in place of one of the same name.
    std::shared_ptr<Material> Add(Material material);
    std::size_t size() const { return materials_.size(); }

private:
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
};

// A shared material field or argument: a scene names it, "CarPaint", and gets the library's material.
template <> struct FieldCodec<std::shared_ptr<Material>> {
    static void Read(const Json& j, std::shared_ptr<Material>& out, ReferenceResolver&) {
        if (!j.is_string()) throw ContentError("expected a material name");
        out = MaterialLibrary::Current().Get(j.get<std::string>());
    }
    static Json Write(const std::shared_ptr<Material>& v) { return v ? Json(v->name) : Json(nullptr); }
};

} // namespace rw

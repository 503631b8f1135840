#pragma once

#include "Platform/Backends/GlCommon.h"

#include <cstdint>
#include <map>
#include <string>

namespace rw {
class ModelStore;
}

namespace rw::gl {

// The metres one tile of a procedural texture covers.
inline constexpr float TextureMetres = 8.0f;

// Textures by a material's texture name, made the first time one is asked for: a texture made in
// code (Texture2D, uploaded again whenever it is applied anew), a model's picture for
// "<model>#<index>" or one of the garage's pictures ("prints/3", PaintGaragePicture), each sRGB and
// drawn by the mesh's texture coordinates; else a procedural tiling picture centred on mid grey
// (asphalt with lines for roads, grass, else a checker), projected along the object's axes.
class Textures {
public:
    struct Texture {
        GLuint id = 0;
        // Whether it is drawn by texture coordinates (a model's picture) or projected.
        bool byUv = false;
    };

    Textures() = default;
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;

    Texture Named(const std::string& name, ModelStore* models);
    // Lets go of the textures made in code that are gone.
    void Prune();

private:
    std::map<std::string, Texture, std::less<>> textures_;
    struct Uploaded {
        GLuint id = 0;
        std::uint64_t version = 0;
    };
    std::map<std::string, Uploaded, std::less<>> madeInCode_;
};

} // namespace rw::gl

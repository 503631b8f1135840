/*
 * Turns a texture name into a GL texture and keeps it for later calls. Named looks first among the
 * textures made in code, then in its cache, and on a miss tries a model's picture, a garage
 * picture and at last a picture computed here from hashed noise. Code-made textures have a map of
 * their own because they can change or vanish: Named uploads them again when their version
 * differs, and Prune drops those that are gone. The other map keeps what was first made for a name
 * until destruction. Named, Prune and the destructor need a current GL context.
 */
#include "Platform/Backends/GlTextures.h"

#include "Platform/Backends/UiPictures.h"
#include "Platform/Models/ModelStore.h"
#include "Platform/Rendering/Texture2D.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rw::gl {
namespace {

constexpr int TextureSize = 256;

// Mixes a cell and a seed into 0 to 1, both ends included, from the low 16 bits of the result. The
// arithmetic is unsigned so that overflow wraps instead of being undefined, and equal arguments
// give equal values, so a picture comes out the same on each run.
float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth noise that tiles every `period` cells.
float Noise(float x, float y, int period, int seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Smoothstep weights: their slope is zero at the cell borders, so neighbouring cells join
    // without a crease.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        // The second remainder is for negative cells: with a period of 8, -1 % 8 is -1, which
        // becomes 7. Cell 8 wraps to 0, so the noise meets itself at the seam.
        return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// A tiling picture for a texture name, centred on mid grey: asphalt with a dashed centre line and
// edge lines for roads, grass, else a checker.
std::vector<std::uint8_t> ProceduralTexture(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The first match wins: a name holding both words is a road.
    const int kind = lower.find("road") != std::string::npos    ? 0
                     : lower.find("grass") != std::string::npos ? 1
                                                                : 2;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(TextureSize) * TextureSize * 4);
    // Pixels per metre: 256 / 8 = 32.
    const float metre = static_cast<float>(TextureSize) / TextureMetres;
    for (int y = 0; y < TextureSize; ++y) {
        for (int x = 0; x < TextureSize; ++x) {
            float r = 0.5f, gr = 0.5f, b = 0.5f;
            const float u = static_cast<float>(x) + 0.5f, v = static_cast<float>(y) + 0.5f;
            if (kind == 0) {
                const float grain = 0.75f * Hash(x, y, 1) + 0.25f * Noise(u / 8, v / 8, TextureSize / 8, 2);
                r = gr = b = 0.42f + 0.16f * grain;
                const float across = std::abs(u - TextureSize * 0.5f);
                const bool centre = across < 0.07f * metre && std::fmod(v, 3.0f * metre) < 1.5f * metre;
                // 3.6 * 32 = 115.2 pixels either side of the middle at 128, so lines about 4
                // pixels wide near 12.8 and 243.2.
                const bool edge = std::abs(across - 3.6f * metre) < 0.07f * metre;
                if (centre || edge) r = gr = b = 0.95f;
            } else if (kind == 1) {
                const float patches = Noise(u / 32, v / 32, TextureSize / 32, 3);
                const float blades = Hash(x, y, 4);
                const float shade = 0.38f + 0.18f * patches + 0.14f * blades;
                r = shade * 0.95f, gr = shade, b = shade * 0.9f;
            } else {
                // Squares of 32 pixels, a metre a side. Eight fit across, an even number, so the
                // colours still alternate over the seam.
                const bool odd = ((x / (TextureSize / 8)) + (y / (TextureSize / 8))) % 2 != 0;
                r = gr = b = odd ? 0.42f : 0.58f;
            }
            std::uint8_t* out = pixels.data() + (static_cast<std::size_t>(y) * TextureSize + x) * 4;
            out[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255);
            out[1] = static_cast<std::uint8_t>(std::clamp(gr, 0.0f, 1.0f) * 255);
            out[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255);
            out[3] = 255;
        }
    }
    return pixels;
}
} // namespace

Textures::~Textures() {
    for (const auto& [name, texture] : textures_) glDeleteTextures(1, &texture.id);
    for (const auto& [name, texture] : madeInCode_) glDeleteTextures(1, &texture.id);
}

// An id that Named gave out for an erased entry is dead afterwards. The GL texture is deleted
// inside the test, while the entry still holds its id.
void Textures::Prune() {
    std::erase_if(madeInCode_, [](const auto& entry) {
        if (Texture2D::Find(entry.first)) return false;
        glDeleteTextures(1, &entry.second.id);
        return true;
    });
}

// A texture made in code hides a cached one of the same name. Making or uploading leaves the
// texture bound to the active unit, but a cached answer binds nothing, so callers have to bind the
// id themselves.
Textures::Texture Textures::Named(const std::string& name, ModelStore* models) {
    if (const auto made = Texture2D::Find(name)) {
        auto [at, fresh] = madeInCode_.try_emplace(name);
        Uploaded& uploaded = at->second;
        // A new entry starts at version 0, so without `fresh` a texture whose own version is 0
        // would get neither an id nor pixels. Later uploads reuse the id.
        if (fresh || uploaded.version != made->version()) {
            if (fresh) glGenTextures(1, &uploaded.id);
            uploaded.version = made->version();
            glBindTexture(GL_TEXTURE_2D, uploaded.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, made->width(), made->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, made->pixelsFromTop().data());
            // This path makes no mipmaps, and GL's default minifying filter reads them, so the
            // filter must be set for the texture to be complete.
            const GLint filter = made->filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        return {uploaded.id, true};
    }
    auto [it, added] = textures_.try_emplace(name);
    if (!added) return it->second;
    Texture& texture = it->second;
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A missing picture falls through to the garage and then to the procedural tile, so the name
    // still gets a texture.
    const ModelImage* picture =
        models && name.find('#') != std::string::npos ? models->Picture(name) : nullptr;
    if (picture) {
        texture.byUv = true;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, picture->width, picture->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, picture->rgba.data());
    } else if (const auto garage = PaintGaragePicture(name)) {
        texture.byUv = true;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, garage->width, garage->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, garage->pixels.data());
    } else {
        const std::vector<std::uint8_t> pixels = ProceduralTexture(name);
        // Plain RGBA8, unlike the sRGB pictures above: mid grey has to be sampled as about 0.5,
        // where sRGB decoding would turn it into about 0.21.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, TextureSize, TextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
    }
    // Has to follow the upload, since the smaller levels are computed from level 0.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return texture;
}

} // namespace rw::gl

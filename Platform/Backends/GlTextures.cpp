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

// What a texture's name asks for, by the word it holds.
enum class Surface { Asphalt, Grass, Gravel, Concrete, Paving, Tiles, Kerb, Brick, RoofTiles, Checker };

Surface SurfaceNamed(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::pair<const char*, Surface> words[] = {
        {"road", Surface::Asphalt},      {"grass", Surface::Grass},   {"gravel", Surface::Gravel},
        {"concrete", Surface::Concrete}, {"paving", Surface::Paving}, {"tiles", Surface::Tiles},
        {"kerb", Surface::Kerb},         {"brick", Surface::Brick},   {"roof", Surface::RoofTiles}};
    for (const auto& [word, surface] : words)
        if (lower.find(word) != std::string::npos) return surface;
    return Surface::Checker;
}

// A tiling picture for a texture name, centred on mid grey, TextureMetres a side: asphalt with a
// dashed centre line and edge lines worn in places for roads, grass, gravel, concrete, paving slabs,
// wall tiles, kerb stones, brick courses, roof tiles in rows, else a checker.
std::vector<std::uint8_t> ProceduralTexture(const std::string& name) {
    const Surface surface = SurfaceNamed(name);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(TextureSize) * TextureSize * 4);
    const float metre = static_cast<float>(TextureSize) / TextureMetres;
    // Joints between slabs `size` metres a side (every `size` metres along one axis when `rows` is
    // 0), `width` metres wide: 1 on a joint, 0 elsewhere.
    const auto joint = [&](float u, float v, float size, float rows, float width) {
        const float along = std::fmod(u, size * metre), across = rows > 0 ? std::fmod(v, rows * metre) : 1e9f;
        return along < width * metre || across < width * metre ? 1.0f : 0.0f;
    };
    for (int y = 0; y < TextureSize; ++y) {
        for (int x = 0; x < TextureSize; ++x) {
            float r = 0.5f, gr = 0.5f, b = 0.5f;
            const float u = static_cast<float>(x) + 0.5f, v = static_cast<float>(y) + 0.5f;
            const float grain = Hash(x, y, 1), blotches = Noise(u / 16, v / 16, TextureSize / 16, 5);
            switch (surface) {
            case Surface::Asphalt: {
                const float fine = 0.75f * grain + 0.25f * Noise(u / 8, v / 8, TextureSize / 8, 2);
                r = gr = b = 0.42f + 0.16f * fine;
                const float across = std::abs(u - TextureSize * 0.5f);
                const bool centre = across < 0.07f * metre && std::fmod(v, 3.0f * metre) < 1.5f * metre;
                const bool edge = std::abs(across - 3.6f * metre) < 0.07f * metre;
                // The paint worn by the tyres: thinner in patches, the asphalt's grain showing through.
                const float wear = Noise(u / 6, v / 6, TextureSize / 6, 7);
                if ((centre || edge) && grain > 0.35f * wear) r = gr = b = 0.95f - 0.3f * wear;
                break;
            }
            case Surface::Grass: {
                const float patches = Noise(u / 32, v / 32, TextureSize / 32, 3);
                const float shade = 0.38f + 0.18f * patches + 0.14f * Hash(x, y, 4);
                r = shade * 0.95f, gr = shade, b = shade * 0.9f;
                break;
            }
            case Surface::Gravel: {
                const float stones = Noise(u / 2, v / 2, TextureSize / 2, 6);
                r = gr = b = 0.3f + 0.35f * stones + 0.12f * grain;
                break;
            }
            case Surface::Concrete:
                r = gr = b = 0.44f + 0.1f * blotches + 0.06f * grain - 0.12f * joint(u, v, 4, 2, 0.03f);
                break;
            case Surface::Paving:
                r = gr = b = 0.46f + 0.08f * blotches + 0.05f * grain - 0.16f * joint(u, v, 1, 1, 0.04f);
                break;
            case Surface::Tiles:
                r = gr = b = 0.5f + 0.03f * grain - 0.18f * joint(u, v, 0.5f, 0.25f, 0.02f);
                break;
            case Surface::Kerb:
                r = gr = b = 0.47f + 0.08f * blotches + 0.05f * grain - 0.2f * joint(u, v, 1, 0, 0.03f);
                break;
            case Surface::Brick: {
                // Courses of bricks a quarter of a metre long, every other course laid half a brick on.
                const float course = 0.125f * metre, length = 0.25f * metre;
                const int row = static_cast<int>(v / course);
                const float shifted = u + (row % 2 ? length / 2 : 0);
                const int brick = static_cast<int>(shifted / length);
                const bool mortar =
                    std::fmod(v, course) < 0.02f * metre || std::fmod(shifted, length) < 0.02f * metre;
                r = gr = b = mortar ? 0.62f : 0.42f + 0.14f * Hash(brick, row, 8) + 0.05f * grain;
                break;
            }
            case Surface::RoofTiles: {
                // Rows of tiles, each darker towards its lower edge where the row above laps over it.
                const float rowHeight = 0.25f * metre, width = 0.25f * metre;
                const int row = static_cast<int>(v / rowHeight);
                const float shifted = u + (row % 2 ? width / 2 : 0);
                const float down = std::fmod(v, rowHeight) / rowHeight;
                const bool gap = std::fmod(shifted, width) < 0.015f * metre;
                r = gr = b = 0.4f + 0.16f * down + 0.08f * Hash(static_cast<int>(shifted / width), row, 9) +
                             0.04f * grain - (gap ? 0.15f : 0.0f);
                break;
            }
            case Surface::Checker: {
                const bool odd = ((x / (TextureSize / 8)) + (y / (TextureSize / 8))) % 2 != 0;
                r = gr = b = odd ? 0.42f : 0.58f;
                break;
            }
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

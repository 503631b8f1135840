#pragma once

#include "Platform/Backends/GlCommon.h"

#include <cstdint>

namespace rw {
class Camera;
class UiSprites;
} // namespace rw

namespace rw::gl {

class ImageTextures;

// The renderer's pass for the pictures in the world (WorldImages: stickers on a car): each a flat
// quad with its sprite tinted by its colour, unlit, blended over what is drawn, seen from both
// sides, hidden by what stands in front of it and drawn a little towards the camera so that a
// picture lying on a surface shows on it.
class WorldImagePass {
public:
    // The pictures come from the user interface's sprites, painted once for both.
    explicit WorldImagePass(UiSprites& sprites);
    ~WorldImagePass();
    WorldImagePass(const WorldImagePass&) = delete;
    WorldImagePass& operator=(const WorldImagePass&) = delete;

    // Into the bound framebuffer, with `program` (Programs::world); counts its draws and triangles.
    void Draw(GLuint program, const Camera& camera, const Matrix4& viewProjection, ImageTextures& textures,
              int& drawCalls, std::int64_t& triangles);

private:
    GLuint vao_ = 0, buffer_ = 0;
    UiSprites& sprites_;
};

} // namespace rw::gl

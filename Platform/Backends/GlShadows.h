#pragma once

#include "Platform/Backends/GlCommon.h"

namespace rw::gl {

// The sun's depth map over a square around where the camera looks: placed each frame, snapped to
// its texels so that shadow edges stay put as the camera moves.
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap() { Release(); }
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Covers `reach` metres each side of `center`, seen from the sun along -toSun; makes the map at
    // `size` texels a side when it has another size.
    void Place(int size, Vector3 center, Vector3 toSun, float reach);
    // Binds the map's framebuffer, clears it and sets the depth program's matrix.
    void Begin(GLuint depthProgram) const;

    // World to the sun's clip space, and to the map's texture space.
    const Matrix4& lightViewProjection() const { return lightViewProjection_; }
    const Matrix4& textureMatrix() const { return textureMatrix_; }
    GLuint texture() const { return map_; }
    int size() const { return size_; }
    Vector3 center() const { return center_; }
    float reach() const { return reach_; }

private:
    void Release();

    GLuint fbo_ = 0, map_ = 0;
    int size_ = 0;
    Vector3 center_;
    float reach_ = 0;
    Matrix4 lightViewProjection_, textureMatrix_;
};

} // namespace rw::gl

#include "Platform/Backends/GlShadows.h"

#include <cmath>

namespace rw::gl {
namespace {

// The sun's view of a box around `center`, looking along -toSun, to clip space.
Matrix4 SunViewProjection(Vector3 center, Vector3 toSun, float reach) {
    const Vector3 f = (toSun * -1.0f).normalized();
    // With the sun almost straight overhead, the cross product with the up axis shrinks towards
    // zero, so the x axis steps in.
    const Vector3 helper = std::abs(f.y) > 0.99f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    const Vector3 r = Vector3::Cross(f, helper).normalized();
    const Vector3 u = Vector3::Cross(r, f);
    // If toSun has length 1, this step back and the planes at 1 and 250 cover casters from 99
    // units sunward of the centre to 150 beyond it.
    const Vector3 eye = center + toSun * 100.0f;
    Matrix4 view;
    const Vector3 rows[3] = {r, u, f * -1.0f};
    for (int i = 0; i < 3; ++i) {
        view.at(i, 0) = rows[i].x;
        view.at(i, 1) = rows[i].y;
        view.at(i, 2) = rows[i].z;
        view.at(i, 3) = -Vector3::Dot(rows[i], eye);
    }
    const float nearPlane = 1.0f, farPlane = 250.0f;
    Matrix4 ortho;
    ortho.at(0, 0) = 1.0f / reach;
    ortho.at(1, 1) = 1.0f / reach;
    ortho.at(2, 2) = -2.0f / (farPlane - nearPlane);
    ortho.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return ortho * view;
}

} // namespace

void ShadowMap::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (map_) glDeleteTextures(1, &map_);
    fbo_ = map_ = 0;
    size_ = 0;
}

void ShadowMap::Place(int size, Vector3 center, Vector3 toSun, float reach) {
    if (size != size_) {
        Release();
        size_ = size;
        glGenTextures(1, &map_);
        glBindTexture(GL_TEXTURE_2D, map_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map_, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    center_ = center;
    reach_ = reach;
    const Matrix4 sunView = SunViewProjection(center, toSun, reach);
    Vector3 snapped = sunView.MultiplyPoint(center);
    const float ndcTexel = 2.0f / static_cast<float>(size);
    snapped = {std::round(snapped.x / ndcTexel) * ndcTexel - snapped.x,
               std::round(snapped.y / ndcTexel) * ndcTexel - snapped.y, 0};
    Matrix4 nudge;
    nudge.at(0, 3) = snapped.x;
    nudge.at(1, 3) = snapped.y;
    lightViewProjection_ = nudge * sunView;
    Matrix4 bias;
    for (int i = 0; i < 3; ++i) {
        bias.at(i, i) = 0.5f;
        bias.at(i, 3) = 0.5f;
    }
    textureMatrix_ = bias * lightViewProjection_;
}

void ShadowMap::Begin(GLuint depthProgram) const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Depths pushed back by the slope of each face too: a face at a grazing angle to the sun keeps
    // clear of its own shadow.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depthProgram);
    Uniform(depthProgram, "uViewProjection", lightViewProjection_);
}

} // namespace rw::gl

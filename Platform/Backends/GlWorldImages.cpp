/*
 * Builds the world's pictures into one vertex list on the CPU and draws them blended, one draw per
 * run of neighbours with the same texture. The vertices are made afresh on each Draw, so nothing
 * about the pictures is kept between frames.
 */
#include "Platform/Backends/GlWorldImages.h"

#include "Platform/Backends/GlImageTextures.h"
#include "Platform/Backends/UiSprites.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/UI/WorldImages.h"

#include <utility>
#include <vector>

namespace rw::gl {

WorldImagePass::WorldImagePass(UiSprites& sprites) : sprites_(sprites) {
    // Nine floats a vertex, in the order Draw appends them; change both together.
    vao_ = InterleavedVertexArray(buffer_, {3, 2, 4}); // position, uv, colour
}

WorldImagePass::~WorldImagePass() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
}

void WorldImagePass::Draw(GLuint program, const Camera& camera, const Matrix4& viewProjection,
                          ImageTextures& textures, int& drawCalls, std::int64_t& triangles) {
    std::vector<float> vertices;
    // Runs of quads with the same texture share a draw.
    TextureRuns runs;
    for (const WorldImage& image : WorldImages::Build()) {
        if (!camera.SeesLayer(image.layer)) continue;
        const GLuint texture = textures.Of(sprites_.Get(image.sprite));
        // Merging just neighbours keeps the order from Build, which blending depends on: textures
        // A, A, B, A give three runs.
        if (runs.empty() || runs.back().first != texture) runs.push_back({texture, 0});
        // The picture's rows run from the top: its upper left corner is (0, 0).
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int corner : {0, 1, 2, 0, 2, 3}) {
            const Vector3 p = image.corners[static_cast<std::size_t>(corner)];
            const Color c = image.color;
            vertices.insert(vertices.end(),
                            {p.x, p.y, p.z, uv[corner][0], uv[corner][1], c.r, c.g, c.b, c.a});
        }
        // Counted in vertices: two triangles a quad.
        runs.back().second += 6;
    }
    if (runs.empty()) return;

    glUseProgram(program);
    Uniform(program, "uViewProjection", viewProjection);
    Uniform(program, "uImage", 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without depth writes, overlapping pictures don't cut holes in one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // A constant pull of four depth steps, with no slope term.
    glPolygonOffset(0, -4);
    DrawTextureRuns(vao_, buffer_, vertices, runs, drawCalls, triangles);
}

} // namespace rw::gl

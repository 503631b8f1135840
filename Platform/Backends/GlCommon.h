#pragma once

// What the OpenGL renderer's passes share: the GL headers, uniform setters and the GPU mesh. Only
// the renderer's own .cpp files include this.

#include "Platform/Backends/RenderMath.h"
#include "Platform/Math.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace rw::gl {

inline void Uniform(GLuint program, const char* name, Vector3 v) {
    glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z);
}
inline void Uniform(GLuint program, const char* name, Color c) {
    glUniform3f(glGetUniformLocation(program, name), c.r, c.g, c.b);
}
inline void Uniform(GLuint program, const char* name, float v) {
    glUniform1f(glGetUniformLocation(program, name), v);
}
inline void Uniform(GLuint program, const char* name, int v) {
    glUniform1i(glGetUniformLocation(program, name), v);
}
inline void Uniform(GLuint program, const char* name, const Matrix4& m) {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, m.m.data());
}

// A vertex array over a new buffer (returned in `buffer`) of interleaved float attributes at
// locations 0, 1, ..., each of the given number of floats: the user interface's and the world
// pictures' quads.
inline GLuint InterleavedVertexArray(GLuint& buffer, std::initializer_list<GLint> floatsPerAttribute) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLsizei stride = 0;
    for (GLint floats : floatsPerAttribute) stride += floats * static_cast<GLsizei>(sizeof(float));
    GLuint location = 0;
    std::size_t offset = 0;
    for (GLint floats : floatsPerAttribute) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location++, floats, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(floats) * sizeof(float);
    }
    glBindVertexArray(0);
    return vao;
}

// Textured triangles, each run of vertices drawn with its own texture: `vertices` go to the vertex
// array's buffer, and each draw is counted with its triangles.
using TextureRuns = std::vector<std::pair<GLuint, GLsizei>>;
inline void DrawTextureRuns(GLuint vao, GLuint buffer, const std::vector<float>& vertices,
                            const TextureRuns& runs, int& drawCalls, std::int64_t& triangles) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    GLint start = 0;
    for (const auto& [texture, count] : runs) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLES, start, count);
        start += count;
        ++drawCalls;
        triangles += count / 3;
    }
    glBindVertexArray(0);
}

// Vertex attribute locations of the scene and depth programs.
enum Attribute : GLuint { Position = 0, Normal = 1, Model0 = 2, Uv = 6, VertexColor = 7 };

// One uploaded triangle list: position, normal, uv and colour per vertex.
struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    // The bounding sphere in the mesh's own space.
    Vector3 center;
    float radius = 0;
};

// Points the instance matrices (attributes 2 to 5) of the bound VAO at `first` matrices into the
// bound instance buffer.
inline void PointInstances(std::size_t first) {
    for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(Model0 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                              reinterpret_cast<const void*>(first * sizeof(Matrix4) + k * 4 * sizeof(float)));
}

} // namespace rw::gl

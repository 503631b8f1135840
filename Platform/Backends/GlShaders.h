#pragma once

#include "Platform/Backends/GlCommon.h"

namespace rw::gl {

// The renderer's programs, compiled for OpenGL 3.3 core or OpenGL ES 3.0.
struct Programs {
    GLuint scene = 0, sky = 0, ui = 0, depth = 0, world = 0;

    static Programs Link(bool gles);
    void Release();
};

} // namespace rw::gl

#pragma once

#include "Platform/Backends/PngWriter.h"
#include "Platform/Backends/UiQuad.h"
#include "Platform/EngineSystem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rw {

class UiSprites;
class Window;

// Draws the running scene into the window with OpenGL (3.3 core or ES 3.0) at the end of every
// frame: every active MeshRenderer with its MeshFilter's built-in or model mesh (one material per
// model primitive), lit in linear light and tone mapped (ACES), from the main camera (else
// the camera of highest depth), lit by the first directional light and the point and spot lights
// whose light comes nearest the camera (Daylight: the sky and the fill light as the sun leaves them),
// under the sky and the fog of RenderSettings. Objects sharing a mesh and a material are drawn in
// one instanced call; objects outside the view are skipped, and only those near the camera cast sun
// shadows (QualityLevel::shadowDistance). Pictures outside every canvas (stickers) are drawn on the
// things they lie on. Its passes live apart: GlShaders, GlMeshes, GlTextures, GlShadows,
// GlWorldImages, with the textures of pictures in GlImageTextures. The world is drawn at the quality
// level's resolution share and anti-aliasing; the user interface (DrawUi) at the window's full
// resolution, over it.
class GlRenderer final : public EngineSystem {
public:
    struct Stats {
        // Of the last frame: the scene's, then the user interface's added by DrawUi.
        int drawCalls = 0;
        std::int64_t triangles = 0;
        // Mesh renderers drawn.
        int objects = 0;
    };

    // The window's context must stay current for the renderer's life; `sprites` (the user
    // interface's) paint the pictures in the world, and must outlive the renderer.
    GlRenderer(Window& window, UiSprites& sprites);
    ~GlRenderer() override;

    void FrameEnd() override;
    // Screen-space quads over the frame's scene, in the order given (later ones on top).
    void DrawUi(const std::vector<UiQuad>& quads);
    // What the window shows now (call before Window::Present), rows from the top, fully opaque.
    RgbaImage ReadPixels() const;

    const Stats& stats() const { return stats_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Window& window_;
    Stats stats_;
};

} // namespace rw

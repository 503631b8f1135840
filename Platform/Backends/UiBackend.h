#pragma once

#include "Platform/Backends/UiQuad.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace rw {

class Engine;
class UiSprites;
struct WindowEvent;

// The user interface of the windowed game in one place: the canvases as quads for the renderer (texts
// written with the UI font, sprites drawn by code), and touches, taps and dashboard shortcuts from the
// window's events.
//
// Made once the window is open; then
//   window.onEvent = [&](const WindowEvent& e) { ui.OnEvent(e, window.drawableWidth(),
//   window.drawableHeight()); };
// and after each engine step
//   quads.clear();
//   ui.Frame(engine, window.drawableWidth(), window.drawableHeight(), quads);
//   renderer.DrawUi(quads);
class UiBackend {
public:
    // `contentDir` holds the rendered pictures (Pictures/) that some sprites show.
    explicit UiBackend(const std::filesystem::path& contentDir);
    ~UiBackend();
    UiBackend(const UiBackend&) = delete;
    UiBackend& operator=(const UiBackend&) = delete;

    // The window's pointer and text events (Input already has the touches); sizes in drawable pixels.
    void OnEvent(const WindowEvent& event, int drawableWidth, int drawableHeight);
    // The pictures of the sprites by name, for the renderer's pictures in the world too.
    UiSprites& sprites();
    // Appends the user interface's quads, bottom first.
    void Frame(Engine& engine, int drawableWidth, int drawableHeight, std::vector<UiQuad>& out);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace rw

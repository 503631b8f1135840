#pragma once

#include "Platform/Input/Input.h"
#include "Platform/Math.h"

#include <functional>
#include <memory>
#include <string>

namespace rw {

// What the player did to the window, as the window reports it (positions in drawable pixels from
// the lower left corner, as Input has them). The mouse is pointer 0; fingers on a touch screen are
// pointers 1 and up.
struct WindowEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Text, Resized, Quit };
    Kind kind = Kind::PointerMove;
    int pointer = 0;
    Vector2 position;
    // KeyDown / KeyUp of the keys the game reads.
    Key key = Key::Escape;
    // Text: what was typed, in UTF-8.
    std::string text;
    // Resized: the new drawable size.
    int width = 0, height = 0;
};

// The game's window with an OpenGL context, on SDL2. Each PumpEvents starts an input frame and feeds
// rw::Input with what happened since the last one: the mouse (and every finger) as touches, the
// mouse wheel, keys, and the "Horizontal" / "Vertical" axes from the arrows and WASD.
class Window {
public:
    struct Settings {
        std::string title = "Roadwise";
        int width = 1280;
        int height = 720;
        bool vsync = true;
        // Opens the window without showing it.
        bool hidden = false;
    };

    // Throws std::runtime_error with a reason when there is no display or no OpenGL 3.3 / ES 3.0.
    explicit Window(const Settings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads every waiting event; false once the player closed the window.
    bool PumpEvents();
    // Shows the frame drawn since the last call.
    void Present();

    int drawableWidth() const;
    int drawableHeight() const;
    bool vsync() const { return vsync_; }
    // Whether the context is OpenGL ES (shaders then say "#version 300 es").
    bool gles() const { return gles_; }

    // Called for every event after Input has it (the user interface listens here).
    std::function<void(const WindowEvent&)> onEvent;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool vsync_ = false;
    bool gles_ = false;
};

} // namespace rw

/*
 * Opens an SDL window with an OpenGL context and turns SDL's events into the game's input state.
 * The constructor either leaves a window with a current context or throws. After that, PumpEvents
 * starts an input frame, drains the event queue into Input, passes events on to onEvent, and
 * finally derives the axes and the tilt from the resulting key state. Present then swaps the
 * buffers. Positions leave here in drawable pixels with y up, whichever device they came from.
 */
#include "Platform/Backends/Window.h"

#include <SDL.h>

#include <optional>
#include <stdexcept>

namespace rw {
namespace {

// Matches mostly by scancode, the key's physical place, so W, A, S and D stay in the same spot on
// other keyboard layouts. Keys not listed give nullopt, and PumpEvents then drops the event.
std::optional<Key> GameKey(SDL_Scancode code, SDL_Keycode sym) {
    switch (code) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
        return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return Key::Return;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_LEFT:
        return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
        return Key::RightArrow;
    case SDL_SCANCODE_UP:
        return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
        return Key::DownArrow;
    case SDL_SCANCODE_W:
        return Key::W;
    case SDL_SCANCODE_A:
        return Key::A;
    case SDL_SCANCODE_S:
        return Key::S;
    case SDL_SCANCODE_D:
        return Key::D;
    default:
        break;
    }
    // A back key may arrive with a scancode not listed above, so its keycode is tried as well.
    if (sym == SDLK_AC_BACK) return Key::Escape;
    return std::nullopt;
}

} // namespace

// Holds the raw SDL handles, which keeps SDL out of the header. Nothing here frees itself: ~Window
// releases them, and each may still be null.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_Sensor* accelerometer = nullptr; // a phone's or tablet's tilt sensor, when there is one
};

Window::Window(const Settings& settings) : impl_(std::make_unique<Impl>()) {
    // The mouse and the fingers each report themselves; neither pretends to be the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#if defined(__linux__) && !defined(__ANDROID__)
    // Asking SDL with no display at all only adds the display libraries' own complaints.
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER"))
        throw std::runtime_error("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("no display to open a window on (") + SDL_GetError() + ")");
    // Without a display SDL falls back to drawing nowhere; that is only wanted when asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // A driver that draws nowhere is accepted only if SDL_VIDEODRIVER equals its name exactly.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        // The destructor does not run when the constructor throws, so SDL has to be shut down here
        // by hand.
        SDL_Quit();
        throw std::runtime_error("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
    }

    // The tilt sensor is optional: the first accelerometer that opens is kept, and a failure just
    // leaves the pointer null, which makes PumpEvents use the keys instead.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0)
        for (int i = 0; i < SDL_NumSensors() && !impl_->accelerometer; ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) impl_->accelerometer = SDL_SensorOpen(i);

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    // Tries one kind of context. The attributes must be set before SDL_CreateWindow, since they
    // shape the window's pixel format. If the context fails, the window is destroyed again so that
    // the next attempt can start with a fresh one.
    auto open = [&](int profile, int major, int minor) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        impl_->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
        if (!impl_->window) return false;
        impl_->context = SDL_GL_CreateContext(impl_->window);
        if (impl_->context) return true;
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
        return false;
    };
    // Desktop OpenGL is tried first and ES only when that fails; gles_ records which one was
    // obtained.
    if (open(SDL_GL_CONTEXT_PROFILE_CORE, 3, 3)) {
        gles_ = false;
    } else if (open(SDL_GL_CONTEXT_PROFILE_ES, 3, 0)) {
        gles_ = true;
    } else {
        // The message is copied before SDL_Quit, because SDL_GetError only returns a pointer into
        // SDL's own storage.
        const std::string reason = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("cannot open a window with OpenGL 3.3 or ES 3.0 (" + reason + ")");
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    // vsync_ becomes true only when it was requested and the driver accepted it.
    vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    // Without text input started, SDL sends no SDL_TEXTINPUT events and the Text events below
    // would not occur.
    SDL_StartTextInput();
}

Window::~Window() {
    // The context goes before the window it was created for, and SDL_Quit comes last because the
    // other calls still need SDL.
    if (impl_->accelerometer) SDL_SensorClose(impl_->accelerometer);
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

// Can exceed the window's own size on a high-DPI screen: a 1280 point wide window at double scale
// is 2560 pixels wide.
int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

void Window::Present() {
    SDL_GL_SwapWindow(impl_->window);
}

bool Window::PumpEvents() {
    // Must precede the event loop, so that what the loop reports counts towards the new frame.
    Input::BeginFrame();
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(impl_->window, &windowW, &windowH);
    const int drawW = drawableWidth(), drawH = drawableHeight();
    // Window points to drawable pixels, y up.
    auto fromWindow = [&](float x, float y) {
        // With a 1280x720 window and a 2560x1440 drawable, the point (100, 50) becomes (200,
        // 1340). The max keeps a window of size zero from dividing by zero.
        const float sx = static_cast<float>(drawW) / static_cast<float>(std::max(windowW, 1));
        const float sy = static_cast<float>(drawH) / static_cast<float>(std::max(windowH, 1));
        return Vector2{x * sx, static_cast<float>(drawH) - y * sy};
    };
    auto fromFinger = [&](float nx, float ny) {
        // SDL gives finger positions as fractions from the top left, so ny = 0.25 on a height of
        // 1440 becomes 1080.
        return Vector2{nx * static_cast<float>(drawW), (1 - ny) * static_cast<float>(drawH)};
    };
    auto tell = [&](const WindowEvent& e) {
        if (onEvent) onEvent(e);
    };

    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        WindowEvent out;
        switch (e.type) {
        case SDL_QUIT:
            // The loop carries on after a quit, so events still queued reach Input before false is
            // returned.
            open = false;
            out.kind = WindowEvent::Kind::Quit;
            tell(out);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                out.kind = WindowEvent::Kind::Resized;
                // Asked for afresh, since drawW and drawH were measured before the loop.
                out.width = drawableWidth();
                out.height = drawableHeight();
                tell(out);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                               : e.button.button == SDL_BUTTON_RIGHT  ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
            if (button < 0) break;
            const Vector2 p = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            Input::SetMousePosition(p);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down)
                Input::PressMouseButton(button);
            else
                Input::ReleaseMouseButton(button);
            // Only the left button doubles as touch 0 and reaches onEvent; the right and middle
            // buttons change Input alone.
            if (button == 0) {
                if (down)
                    Input::BeginTouch(0, p);
                else
                    Input::EndTouch(0, p);
                out.kind = down ? WindowEvent::Kind::PointerDown : WindowEvent::Kind::PointerUp;
                out.position = p;
                tell(out);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            const Vector2 p = fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            Input::SetMousePosition(p);
            // The touch moves only while the left button is held, but PointerMove is sent either
            // way, so a listener can follow a hovering mouse.
            if (e.motion.state & SDL_BUTTON_LMASK) Input::MoveTouch(0, p);
            out.kind = WindowEvent::Kind::PointerMove;
            out.position = p;
            tell(out);
            break;
        }
        case SDL_MOUSEWHEEL: {
            const float notches = static_cast<float>(e.wheel.y);
            // A flipped wheel reports its values with the opposite sign; negating them gives one
            // direction for all settings.
            Input::ScrollMouse(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The low 16 bits plus 1 give ids from 1 to 65536, so a finger never takes the mouse's
            // id 0.
            const int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
            const Vector2 p = fromFinger(e.tfinger.x, e.tfinger.y);
            out.pointer = id;
            out.position = p;
            if (e.type == SDL_FINGERDOWN) {
                Input::BeginTouch(id, p);
                out.kind = WindowEvent::Kind::PointerDown;
            } else if (e.type == SDL_FINGERMOTION) {
                Input::MoveTouch(id, p);
                out.kind = WindowEvent::Kind::PointerMove;
            } else {
                Input::EndTouch(id, p);
                out.kind = WindowEvent::Kind::PointerUp;
            }
            tell(out);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is skipped, so a held key counts as one press; repeated characters still
            // arrive through SDL_TEXTINPUT.
            if (e.key.repeat) break;
            const auto key = GameKey(e.key.keysym.scancode, e.key.keysym.sym);
            if (!key) break;
            const bool down = e.type == SDL_KEYDOWN;
            if (down)
                Input::PressKey(*key);
            else
                Input::ReleaseKey(*key);
            out.kind = down ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
            out.key = *key;
            tell(out);
            break;
        }
        case SDL_TEXTINPUT:
            out.kind = WindowEvent::Kind::Text;
            out.text = e.text.text;
            tell(out);
            break;
        default:
            break;
        }
    }
    // Two keys for the same direction count once, and opposite ones cancel: Right with A gives 1 -
    // 1 = 0.
    auto held = [](Key a, Key b) { return Input::GetKey(a) || Input::GetKey(b) ? 1.0f : 0.0f; };
    Input::SetAxis("Horizontal", held(Key::RightArrow, Key::D) - held(Key::LeftArrow, Key::A));
    Input::SetAxis("Vertical", held(Key::UpArrow, Key::W) - held(Key::DownArrow, Key::S));
    // Tilt: the sensor in g where there is one; on a desktop the steering keys tip a flat phone.
    float g[3];
    // SDL reports m/s², hence the division by standard gravity. The fallback also covers a failed
    // read; it uses the Horizontal axis set just above, so holding Right gives (0.5, 0, -1).
    if (impl_->accelerometer && SDL_SensorGetData(impl_->accelerometer, g, 3) == 0)
        Input::SetAcceleration(
            {g[0] / SDL_STANDARD_GRAVITY, g[1] / SDL_STANDARD_GRAVITY, g[2] / SDL_STANDARD_GRAVITY});
    else
        Input::SetAcceleration({0.5f * Input::GetAxis("Horizontal"), 0, -1});
    return open;
}

} // namespace rw

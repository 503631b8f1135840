#pragma once

#include "Platform/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace rw {

enum class TouchPhase {
    Began,      // the finger touched the screen this frame
    Moved,      // it moved this frame
    Stationary, // it is down and did not move this frame
    Ended,      // it left the screen this frame
    Canceled    // the system took it away this frame (a call came in)
};

// A finger on the screen. Positions are in window pixels from the lower left corner, as in the
// UI layout.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    // How far it moved this frame.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    // The user interface took it: it went down on a control (see Gestures).
    bool claimed = false;
};

// The keys the game reads. Escape is also the phone's back button.
enum class Key { Escape, Return, Space, Backspace, LeftArrow, RightArrow, UpArrow, DownArrow, W, A, S, D };

// What the player does, as of this frame: touches, mouse, keys, named axes and the tilt of the
// phone. Game components read it; whichever back end runs (or a test) feeds it, calling BeginFrame
// before the events of each frame so that "this frame" states age. Read and fed on the frame loop.
class Input {
public:
    // Reading.
    static int touchCount();
    // Throws std::out_of_range for an index not below touchCount().
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Buttons 0 (left), 1 (right), 2 (middle): held, pressed this frame, released this frame.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    // How far the mouse wheel turned this frame, in notches: positive away from the player.
    static float mouseScrollDelta();

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    // An axis by name ("Horizontal", "Vertical"): -1 to 1 for steering and keys; 0 when never set.
    static float GetAxis(std::string_view name);

    // The pull felt by the phone, in g along its axes: x to the right of the screen, y up it, z out
    // of its face. A phone lying flat face up reads (0, 0, -1).
    static Vector3 acceleration();

    // Feeding.
    // Starts a new frame: presses and releases of the last frame are over, moved touches become
    // stationary, ended touches are gone, the wheel is still.
    static void BeginFrame();
    static void BeginTouch(int fingerId, Vector2 position);
    static void MoveTouch(int fingerId, Vector2 position);
    // A touch that began and ended in the same frame shows as begun this frame and ended the next.
    static void EndTouch(int fingerId, Vector2 position);
    static void CancelTouch(int fingerId);
    // Marks the finger's touch as the user interface's, for as long as it lasts.
    static void ClaimTouch(int fingerId);
    static void PressMouseButton(int button);
    static void ReleaseMouseButton(int button);
    static void SetMousePosition(Vector2 position);
    static void ScrollMouse(float notches);
    static void PressKey(Key key);
    static void ReleaseKey(Key key);
    static void SetAxis(std::string_view name, float value);
    static void SetAcceleration(Vector3 value);
    // Nothing held, no touches, axes at 0, the phone flat.
    static void Reset();
};

} // namespace rw

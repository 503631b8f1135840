/*
 * Keeps one process-wide input state that the feeding calls write and the reading calls query.
 * BeginFrame ages it: it drops finished touches and clears the one-frame flags, so it has to run
 * before a frame's events are fed, or their presses would be wiped unseen. What is held, the mouse
 * position, the axes and the acceleration carry over until fed again. Nothing here locks, so
 * feeding and reading belong on one thread.
 */
#include "Platform/Input/Input.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

namespace rw {
namespace {

struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;

    // A press while already held, such as a key repeat, is not a new press, so down becomes false.
    // The old value of held must be read before it is overwritten.
    void Press() { down = !held, held = true; }
    // A release without a press leaves up false. Pressed and released within one frame, a button
    // shows down and up together with held false.
    void Release() { up = held, held = false; }
};

struct State {
    // Runs parallel to endings: index i in both means the same touch, so entries are added and
    // erased in pairs.
    std::vector<Touch> touches;
    // Per touch: how it ended, when it ended in the frame it began (shown from the next frame).
    std::vector<std::optional<TouchPhase>> endings;
    std::array<ButtonState, 3> mouse;
    Vector2 mousePosition;
    float scroll = 0;
    std::map<Key, ButtonState> keys;
    std::map<std::string, float, std::less<>> axes;
    Vector3 acceleration{0, 0, -1};
};

State& Current() {
    static State state;
    return state;
}

bool Over(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// The index of the finger's touch still on the screen, or -1.
int FindTouch(int fingerId) {
    // A touch with a waiting ending counts as gone, although its phase still reads Began. The same
    // finger can thus touch again in that frame and get an entry of its own.
    const auto& state = Current();
    for (std::size_t i = 0; i < state.touches.size(); ++i)
        if (state.touches[i].fingerId == fingerId && !Over(state.touches[i].phase) && !state.endings[i])
            return static_cast<int>(i);
    return -1;
}

void FinishTouch(int fingerId, TouchPhase how) {
    const int i = FindTouch(fingerId);
    if (i < 0) return;
    auto& state = Current();
    Touch& touch = state.touches[static_cast<std::size_t>(i)];
    // Overwriting Began would hide a quick tap from readers that look for it, so the ending waits
    // in endings until the next BeginFrame.
    if (touch.phase == TouchPhase::Began)
        state.endings[static_cast<std::size_t>(i)] = how;
    else
        touch.phase = how;
}

const ButtonState* MouseButton(int button) {
    return button >= 0 && button < 3 ? &Current().mouse[static_cast<std::size_t>(button)] : nullptr;
}

const ButtonState& KeyState(Key key) {
    // Looking up with find keeps a mere read from adding keys to the map; a key never pressed
    // shares this all-false state.
    static const ButtonState none;
    const auto& keys = Current().keys;
    const auto it = keys.find(key);
    return it == keys.end() ? none : it->second;
}

} // namespace

int Input::touchCount() {
    return static_cast<int>(Current().touches.size());
}

const Touch& Input::GetTouch(int index) {
    const auto& touches = Current().touches;
    if (index < 0 || index >= static_cast<int>(touches.size()))
        throw std::out_of_range("Input::GetTouch(" + std::to_string(index) + ") with " +
                                std::to_string(touches.size()) + " touch(es)");
    // The reference points into the live list, so it may not outlast the next BeginTouch,
    // BeginFrame or Reset.
    return touches[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    return Current().touches;
}

bool Input::GetMouseButton(int button) {
    return MouseButton(button) && MouseButton(button)->held;
}
bool Input::GetMouseButtonDown(int button) {
    return MouseButton(button) && MouseButton(button)->down;
}
bool Input::GetMouseButtonUp(int button) {
    return MouseButton(button) && MouseButton(button)->up;
}
Vector2 Input::mousePosition() {
    return Current().mousePosition;
}
float Input::mouseScrollDelta() {
    return Current().scroll;
}

bool Input::GetKey(Key key) {
    return KeyState(key).held;
}
bool Input::GetKeyDown(Key key) {
    return KeyState(key).down;
}
bool Input::GetKeyUp(Key key) {
    return KeyState(key).up;
}

float Input::GetAxis(std::string_view name) {
    const auto& axes = Current().axes;
    const auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second;
}

Vector3 Input::acceleration() {
    return Current().acceleration;
}

void Input::BeginFrame() {
    auto& state = Current();
    // Runs before the waiting endings are applied below; otherwise a quick tap's ending would be
    // erased before anyone saw it. Going backwards keeps the indexes still to visit valid after an
    // erase.
    for (std::size_t i = state.touches.size(); i-- > 0;) {
        if (Over(state.touches[i].phase)) {
            state.touches.erase(state.touches.begin() + static_cast<std::ptrdiff_t>(i));
            state.endings.erase(state.endings.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (std::size_t i = 0; i < state.touches.size(); ++i) {
        Touch& touch = state.touches[i];
        touch.deltaPosition = {0, 0};
        // A tap within frame 1 reads Began there, Ended in frame 2, and is erased at the start of
        // frame 3.
        if (state.endings[i]) {
            touch.phase = *state.endings[i];
            state.endings[i].reset();
        } else {
            touch.phase = TouchPhase::Stationary;
        }
    }
    for (auto& button : state.mouse) button.down = button.up = false;
    state.scroll = 0;
    for (auto& [key, button] : state.keys) button.down = button.up = false;
}

void Input::BeginTouch(int fingerId, Vector2 position) {
    auto& state = Current();
    // A second begin for a finger still down restarts its touch in place, which also drops its
    // claim, so one finger never has two live entries.
    if (const int i = FindTouch(fingerId); i >= 0) {
        state.touches[static_cast<std::size_t>(i)] = {fingerId, position, {0, 0}, TouchPhase::Began};
        return;
    }
    state.touches.push_back({fingerId, position, {0, 0}, TouchPhase::Began});
    state.endings.emplace_back();
}

void Input::MoveTouch(int fingerId, Vector2 position) {
    const int i = FindTouch(fingerId);
    if (i < 0) return;
    Touch& touch = Current().touches[static_cast<std::size_t>(i)];
    // Several moves in a frame add up: from x 10 to 14 and then 20 gives 4 + 6 = 10.
    touch.deltaPosition = touch.deltaPosition + (position - touch.position);
    touch.position = position;
    // A touch that moves in its first frame stays Began, with the movement showing only in
    // deltaPosition.
    if (touch.phase != TouchPhase::Began) touch.phase = TouchPhase::Moved;
}

void Input::EndTouch(int fingerId, Vector2 position) {
    // The final move comes first, because FindTouch no longer finds the touch once it is finished.
    MoveTouch(fingerId, position);
    FinishTouch(fingerId, TouchPhase::Ended);
}

void Input::CancelTouch(int fingerId) {
    FinishTouch(fingerId, TouchPhase::Canceled);
}

void Input::ClaimTouch(int fingerId) {
    if (const int i = FindTouch(fingerId); i >= 0)
        Current().touches[static_cast<std::size_t>(i)].claimed = true;
}

void Input::ScrollMouse(float notches) {
    // Adds up the wheel events of one frame; BeginFrame sets the sum back to 0.
    Current().scroll += notches;
}

void Input::PressMouseButton(int button) {
    if (button >= 0 && button < 3) Current().mouse[static_cast<std::size_t>(button)].Press();
}

void Input::ReleaseMouseButton(int button) {
    if (button >= 0 && button < 3) Current().mouse[static_cast<std::size_t>(button)].Release();
}

void Input::SetMousePosition(Vector2 position) {
    Current().mousePosition = position;
}

void Input::PressKey(Key key) {
    Current().keys[key].Press();
}

void Input::ReleaseKey(Key key) {
    Current().keys[key].Release();
}

void Input::SetAxis(std::string_view name, float value) {
    auto& axes = Current().axes;
    // The map's transparent comparison finds a string_view directly, so a string is built only for
    // an axis's first value.
    if (auto it = axes.find(name); it != axes.end())
        it->second = value;
    else
        axes.emplace(std::string(name), value);
}

void Input::SetAcceleration(Vector3 value) {
    Current().acceleration = value;
}

void Input::Reset() {
    Current() = State{};
}

} // namespace rw

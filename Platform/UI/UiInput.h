#pragma once

#include "Platform/Input/Input.h"
#include "Platform/Math.h"
#include "Platform/Ref.h"

#include <map>
#include <string_view>

namespace rw {

class InputField;
class Selectable;

// Works the user interface's controls from the window's pointers (the mouse is pointer 0, each
// finger of a touch screen a pointer of its own) and typed keys. Input gets the touches from the
// window itself; this only decides what they do to the controls:
//  - a Button or Toggle is pressed when a pointer lifts inside the control it went down on;
//  - a Slider or a DragPad follows the pointer that went down on it while it is held;
//  - a touch that went down on a control is the user interface's (Input::ClaimTouch): gestures that
//    turn a view leave it alone;
//  - on a desktop keyboard L works the lights, Q and E the left and right indicators, H the hazard
//    lights and B the seat belt, as a tap on their dashboard button would (only while that button
//    is on screen and no popup stands over it);
//  - a tap on an InputField edits it: typed text goes into it (shortcuts wait meanwhile), Backspace
//    takes the last character back, Return or a tap elsewhere ends the edit.
// Positions are in window pixels from the lower left; `screen` is the size the UI is laid out in.
class UiInput {
public:
    void PointerDown(int pointer, Vector2 p, Vector2 screen);
    void PointerMove(int pointer, Vector2 p, Vector2 screen);
    void PointerUp(int pointer, Vector2 p, Vector2 screen);
    // Typed text: into the field being edited, else each shortcut letter in it (either case) works
    // its button.
    void Typed(std::string_view text);
    // Backspace and Return for the field being edited.
    void KeyDown(Key key);

    // One shortcut by letter; false if the letter is none, no such button is on screen or a popup
    // stands over the screen.
    static bool Shortcut(char letter);

private:
    // What each pointer went down on (nothing: nothing that works, or it has gone since, as when the
    // scene changed while the pointer was down).
    std::map<int, Ref<Selectable>> held_;
    Ref<InputField> editing_;
    InputField* Editing() const { return editing_; }
    void StopEditing();
};

} // namespace rw

#pragma once

#include "Platform/Json.h"
#include "Platform/Math.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rw {

class Component;
class GameObject;

// Plays timed actions on the running game, one JSON object per line of a script file:
//
//   {"at": 2.5, "scene": "Menu", "do": "call", "object": "Canvas/Garage", "component": "CarSelection",
//    "op": "NextCar", "args": []}
//
// "at" counts seconds of frame time since the run started; "scene" (optional) waits for that scene to be
// active; "object" (optional) is a path from a root object or a name; without it the target is the first
// component of that type, active ones first. "do" is "call" (with "op" and simple "args"), "set" (with
// "field" and "value"), "activate" (with "value" true or false), "print" (with "field"; a text label's
// text when the target is a label, or when the field holds a label or an object that has one) or
// "layout" (the user interface as laid out on the run's screen: LaidOutScreen). Actions
// run in file order, each once its conditions hold. An action that names something missing is reported
// with its line and the script goes on.
class ScriptPlayer {
public:
    using Emit = std::function<void(Json event)>;

    // Reads the script; a file that cannot be read is a ContentError. Bad lines (not a JSON object, a
    // field of the wrong kind, an unknown verb) are reported through `emit` with their line and
    // skipped. `screen` is the size in pixels of the screen the game shows, for "layout".
    ScriptPlayer(const std::filesystem::path& file, Emit emit, Vector2 screen = {1280, 720});
    // Runs every action that is due, in order. Call between frames.
    void Run(double now, const std::string& activeScene);
    bool finished() const { return next_ >= actions_.size(); }
    std::size_t badLines() const { return badLines_; }

private:
    struct Action {
        int line;
        Json fields;
    };
    // The reason the line cannot be played, or empty.
    static std::string Problem(const Json& fields);
    std::string LineMessage(int line, const std::string& what) const;
    // Reports a bad line, which is not played.
    void Skip(int line, const std::string& message);
    void Perform(const Action& action);
    // Reports an action that cannot be done now; the script goes on.
    void Fail(const Action& action, const std::string& what);
    GameObject* FindObject(const std::string& path) const;
    Component* FindComponent(const Action& action, GameObject* object);

    std::filesystem::path file_;
    std::vector<Action> actions_;
    std::size_t next_ = 0;
    std::size_t badLines_ = 0;
    Emit emit_;
    Vector2 screen_;
};

} // namespace rw

#pragma once

#include "Platform/Json.h"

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
// "field" and "value"), "activate" (with "value" true or false) or "print" (with "field"; a text label's
// text when the target is a label). Actions run in file order, each once its conditions hold. An action
// that names something missing is reported with its line and the script goes on.
class ScriptPlayer {
public:
    using Emit = std::function<void(Json event)>;

    // Reads the script; malformed lines are reported through `emit` and skipped.
    ScriptPlayer(const std::filesystem::path& file, Emit emit);
    // Runs every action that is due, in order. Call between frames.
    void Run(double now, const std::string& activeScene);
    bool finished() const { return next_ >= actions_.size(); }

private:
    struct Action {
        int line;
        Json fields;
    };
    void Perform(const Action& action);
    void Fail(const Action& action, const std::string& what);
    GameObject* FindObject(const std::string& path) const;
    Component* FindComponent(const Action& action, GameObject* object);

    std::vector<Action> actions_;
    std::size_t next_ = 0;
    Emit emit_;
};

} // namespace rw

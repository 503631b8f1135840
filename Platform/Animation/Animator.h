#pragma once

#include "Platform/Component.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace rw {

// Plays an object's animations by state name ("Idle", "DoorOpen") and holds the parameters game
// components steer them with. It animates while enabled. Keyframed clips and the transitions that
// read the parameters come later; for now it holds the state.
class Animator : public Component {
public:
    // The state it is in until Play names another.
    std::string defaultState;
    // 1 plays at normal speed, 0 holds still.
    float speed = 1;

    void Play(const std::string& state) { currentState_ = state; }
    // The state last played, else the default state.
    const std::string& currentState() const { return currentState_.empty() ? defaultState : currentState_; }

    void SetBool(const std::string& name, bool value) { bools_.insert_or_assign(name, value); }
    void SetFloat(const std::string& name, float value) { floats_.insert_or_assign(name, value); }
    void SetInteger(const std::string& name, int value) { integers_.insert_or_assign(name, value); }
    // A trigger stays set until a transition uses it up or it is reset.
    void SetTrigger(const std::string& name) { triggers_.insert(name); }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }

    // false, 0 or unset when never set.
    bool GetBool(std::string_view name) const { return Get(bools_, name, false); }
    float GetFloat(std::string_view name) const { return Get(floats_, name, 0.0f); }
    int GetInteger(std::string_view name) const { return Get(integers_, name, 0); }
    bool IsTriggerSet(std::string_view name) const { return triggers_.contains(name); }

private:
    template <class V> using Parameters = std::map<std::string, V, std::less<>>;
    template <class V> static V Get(const Parameters<V>& map, std::string_view name, V none) {
        const auto it = map.find(name);
        return it == map.end() ? none : it->second;
    }

    std::string currentState_;
    Parameters<bool> bools_;
    Parameters<float> floats_;
    Parameters<int> integers_;
    std::set<std::string, std::less<>> triggers_;
};

} // namespace rw

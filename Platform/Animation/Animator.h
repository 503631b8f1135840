#pragma once

#include "Platform/Animation/AnimationClip.h"
#include "Platform/Component.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// Plays an object's animations by state name ("Fly", "Lower") and holds the parameters game
// components steer them with. Each state plays the clip of that name, which poses the object and its
// descendants and makes the clip's event calls as its time passes them.
//
// It is switched on and off through its enabled flag: enabling it (or activating its object) plays
// the current state from the start unless `playOnEnable` is off, and disabling it stops the clip
// where it is. A clip advances in Update by the frame's game time, so it stands still while the time
// scale is 0, unless `unscaledTime` is set. The time starts counting from the frame after the clip
// was played; the pose at the clip's start is taken at once.
//
// In a scene file:
//
//   {"type": "Animator", "playOnEnable": true,
//    "clips": [{"name": "Fly", "tracks": [...], "events": [...]}]}   (see FieldCodec<AnimationClip>)
class Animator : public Component {
public:
    // The state it is in until Play names another; when empty, that of the first clip.
    std::string defaultState;
    // 1 plays at normal speed, 0 holds still.
    float speed = 1;
    std::vector<AnimationClip> clips;
    bool playOnEnable = true;
    // Advances by frame time whatever the time scale (menus over a paused game).
    bool unscaledTime = false;

    // Plays the state's clip from the start. A state without a clip is only recorded.
    void Play(const std::string& state);
    // Plays the current state's clip from the start.
    void Play();
    // Holds the pose where it is.
    void Stop();
    // Whether a clip is running: played, not stopped, not at the end of a once-clip, and the
    // animator active and enabled.
    bool isPlaying() const;
    // Seconds played over the clip's length: at 1 a once-clip has ended; for the other wrap modes
    // the whole part counts the passes done.
    float normalizedTime() const;
    // Seconds played since the clip started.
    double time() const { return played_; }

    // Adds a clip, or replaces the one of the same name.
    void AddClip(AnimationClip clip);
    const AnimationClip* FindClip(std::string_view name) const;
    // The clip being played (or last played), if any.
    const AnimationClip* currentClip() const;

    // The state last played, else the default state.
    const std::string& currentState() const;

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

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    template <class V> using Parameters = std::map<std::string, V, std::less<>>;
    template <class V> static V Get(const Parameters<V>& map, std::string_view name, V none) {
        const auto it = map.find(name);
        return it == map.end() ? none : it->second;
    }

    void Advance(double seconds);
    // Poses the clip at a time within it; false when that ended the run (it deactivated the object).
    bool Pose(const AnimationClip& clip, float clipTime);
    void Fire(const AnimationEvent& event) const;

    std::string currentState_;
    Parameters<bool> bools_;
    Parameters<float> floats_;
    Parameters<int> integers_;
    std::set<std::string, std::less<>> triggers_;

    static constexpr std::size_t noClip = static_cast<std::size_t>(-1);
    std::size_t clip_ = noClip;
    bool playing_ = false;
    // Whether the run has taken its first step (which meets the events at 0).
    bool stepped_ = false;
    double played_ = 0;
    std::int64_t playedOnFrame_ = -1;
    // Counts the runs, so that an event that plays or stops the animator ends the run it came from.
    std::uint64_t run_ = 0;
    // The tracks of this run whose objects were found missing, reported once.
    std::vector<bool> reported_;
};

} // namespace rw

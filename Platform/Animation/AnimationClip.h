#pragma once

#include "Platform/Math.h"
#include "Platform/NamedEnum.h"
#include "Platform/Reflection.h"
#include "Platform/UI/UiEvent.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rw {

class Transform;

// What happens when the time played runs past the end of a clip.
enum class WrapMode {
    Once,        // stops at the end, holding the last pose
    Loop,        // starts over
    PingPong,    // plays back to the start, then forward again
    ClampForever // holds the last pose and keeps playing
};

// How a track moves from one key to the next.
enum class Ease {
    Linear,
    Smooth // slow out of a key, slow into the next
};

inline constexpr EnumName<WrapMode> WrapModeNames[] = {{WrapMode::Once, "Once"},
                                                       {WrapMode::Loop, "Loop"},
                                                       {WrapMode::PingPong, "PingPong"},
                                                       {WrapMode::ClampForever, "ClampForever"}};
template <> struct FieldCodec<WrapMode> : NamedEnumCodec<WrapMode, WrapModeNames> {};
inline constexpr EnumName<Ease> EaseNames[] = {{Ease::Linear, "Linear"}, {Ease::Smooth, "Smooth"}};
template <> struct FieldCodec<Ease> : NamedEnumCodec<Ease, EaseNames> {};

template <class V> struct Keyframe {
    float time = 0;
    V value{};
};

// One animated value of one object: the animated object itself (empty path) or a descendant named by
// a path of names ("Camera", "Arm/Barrier").
struct AnimationTrack {
    enum class Property {
        Position, // local position
        Rotation, // local rotation, written as Euler degrees, turned along the shortest arc between keys
        Scale,    // local scale
        Active,   // whether the object is active; holds each key's value until the next key
        Color,    // colour of the object's Graphic
        Alpha     // alpha of the object's Graphic colour, leaving its tint alone
    };
    using Keys =
        std::variant<std::vector<Keyframe<Vector3>>, std::vector<Keyframe<Quaternion>>,
                     std::vector<Keyframe<bool>>, std::vector<Keyframe<Color>>, std::vector<Keyframe<float>>>;

    std::string path;
    Property property = Property::Position;
    Ease ease = Ease::Linear;
    // Ordered by time; keys of the kind the property takes.
    Keys keys;

    // The time of the last key.
    float endTime() const;
    // Writes the value at `time` (before the first key: its value; after the last: that one's) to the
    // track's object under `root`. False when that object, or the Graphic a colour needs, is missing.
    bool Apply(Transform& root, float time) const;
};

// What a clip does at a point of its time: persistent calls, as a button makes them, then for clips
// built in code an action.
struct AnimationEvent {
    float time = 0;
    std::vector<PersistentCall> calls;
    std::function<void()> action;
};

// A keyframed animation of an object and its descendants, with events. Clips are written inline in
// scene files (see FieldCodec<AnimationClip>) or made with AnimationClip::Builder.
struct AnimationClip {
    class Builder;

    std::string name;
    WrapMode wrap = WrapMode::Once;
    // Seconds; 0 means up to the last key or event.
    float duration = 0;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    float length() const;
    // The time within the clip after `played` seconds of playing.
    float ClipTime(double played) const;
    // Poses every track at a time within the clip; returns the tracks whose object was missing.
    std::vector<std::size_t> Apply(Transform& root, float clipTime) const;

    // An event reached while playing: when (in seconds played), in which pass over the clip, which.
    struct Crossing {
        double played;
        long long pass;
        std::size_t event;
    };
    // The events reached when playing moves from `from` on to `to` seconds, in the order they come:
    // by time, a pass's end before the next pass's start, then in the clip's order. The instant `from`
    // counts only when `includeFrom` (the first step of a run, so that events at 0 are met). Looping
    // clips meet their events again on every pass; a ping-pong clip meets them forth and back, those
    // at its turning points once per turn.
    std::vector<Crossing> EventsCrossed(double from, double to, bool includeFrom) const;

    // Throws a ContentError when a track has no keys, keys go back in time or do not fit the track's
    // property, an event lies outside the clip, or a repeating clip has no length. (Event calls are
    // checked where they are made: as a scene file is read, or by the Builder.)
    void Validate() const;
};

// Makes clips in code:
//
//   auto clip = AnimationClip::Builder("Fly")
//                   .Position("Camera", {{0, {0, 2, -6}}, {4, {6, 2, 0}}})
//                   .Rotation("Camera", {{0, {10, 0, 0}}, {4, {10, -90, 0}}})
//                   .Event(4, {PersistentCall{camera, "OnCarCameraFinish", "FinishCarCameraAnim", {}}})
//                   .Build();
class AnimationClip::Builder {
public:
    explicit Builder(std::string name = "");

    Builder& Wrap(WrapMode wrap);
    Builder& Duration(float seconds);
    Builder& Position(std::string path, std::vector<Keyframe<Vector3>> keys, Ease ease = Ease::Linear);
    // Keys in Euler degrees.
    Builder& Rotation(std::string path, std::vector<Keyframe<Vector3>> keys, Ease ease = Ease::Linear);
    Builder& Scale(std::string path, std::vector<Keyframe<Vector3>> keys, Ease ease = Ease::Linear);
    Builder& Active(std::string path, std::vector<Keyframe<bool>> keys);
    Builder& Tint(std::string path, std::vector<Keyframe<Color>> keys, Ease ease = Ease::Linear);
    Builder& Alpha(std::string path, std::vector<Keyframe<float>> keys, Ease ease = Ease::Linear);
    // Throws a ContentError for a call that cannot be made: no target, an unknown component or
    // operation, arguments that do not match it, or a target without that component.
    Builder& Event(float time, std::vector<PersistentCall> calls);
    Builder& Event(float time, std::function<void()> action);

    // Validates the clip (see AnimationClip::Validate).
    AnimationClip Build() const;

private:
    Builder& Add(std::string path, AnimationTrack::Property property, AnimationTrack::Keys keys, Ease ease);
    AnimationClip clip_;
};

// A clip in a scene file:
//
//   {"name": "Fly", "wrap": "Once", "duration": 4,
//    "tracks": [{"path": "Camera", "property": "position", "ease": "Smooth",
//                "keys": [{"time": 0, "value": [0, 2, -6]}, {"time": 4, "value": [6, 2, 0]}]}],
//    "events": [{"time": 4, "calls": [{"target": {"ref": "introCam"}, "component": "OnCarCameraFinish",
//                                       "op": "FinishCarCameraAnim", "args": []}]}]}
//
// "wrap" is Once (the default), Loop, PingPong or ClampForever; "duration" may be left out. Track
// properties and their key values: position, scale ([x, y, z]), rotation ([x, y, z] Euler degrees),
// active (true or false), color ([r, g, b] or [r, g, b, a]), alpha (a number). "path" and "ease"
// (Linear or Smooth) may be left out; keys are in time order.
template <> struct FieldCodec<AnimationClip> {
    static void Read(const Json& j, AnimationClip& out, ReferenceResolver& r);
    static Json Write(const AnimationClip& clip);
};

// A list of clips, none two of the same name.
template <> struct FieldCodec<std::vector<AnimationClip>> {
    static void Read(const Json& j, std::vector<AnimationClip>& out, ReferenceResolver& r);
    static Json Write(const std::vector<AnimationClip>& clips);
};

} // namespace rw

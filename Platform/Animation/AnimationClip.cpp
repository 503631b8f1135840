#include "Platform/Animation/AnimationClip.h"

#include "Platform/GameObject.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Transform.h"
#include "Platform/UI/Graphic.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <tuple>
#include <unordered_set>

namespace rw {
namespace {

using Property = AnimationTrack::Property;

// These strings are the scene file's spelling of a property, for reading and writing alike, and
// also appear in error messages. Changing one makes files that use the old word unreadable.
inline constexpr EnumName<Property> PropertyNames[] = {
    {Property::Position, "position"}, {Property::Rotation, "rotation"}, {Property::Scale, "scale"},
    {Property::Active, "active"},     {Property::Color, "color"},       {Property::Alpha, "alpha"}};
using PropertyCodec = NamedEnumCodec<Property, PropertyNames>;

std::string NameOf(Property property) {
    return PropertyCodec::Write(property).get<std::string>();
}

// The alternative of AnimationTrack::Keys a property takes.
std::size_t KeyKind(Property property) {
    // The numbers are positions in the variant, so they must follow the order of its alternatives:
    // vectors, quaternions, booleans, colors, floats. Validate and AnimationTrack::Apply compare
    // them with keys.index(). A new property needs a case here, or it falls through to the vector
    // kind.
    switch (property) {
    case Property::Position:
    case Property::Scale:
        return 0;
    case Property::Rotation:
        return 1;
    case Property::Active:
        return 2;
    case Property::Color:
        return 3;
    case Property::Alpha:
        return 4;
    }
    return 0;
}

// Streamed rather than built with std::to_string, so that 1.5 reads "1.5 s" and not "1.500000 s".
std::string Seconds(double seconds) {
    std::ostringstream out;
    out << seconds << " s";
    return out.str();
}

// One overload for each value type a key can hold, so that Evaluate stays a single template. u
// runs from 0 at the earlier key to 1 at the later one.
float Blend(float a, float b, float u) {
    return a + (b - a) * u;
}
Vector3 Blend(Vector3 a, Vector3 b, float u) {
    return a + (b - a) * u;
}
Quaternion Blend(Quaternion a, Quaternion b, float u) {
    return Quaternion::Slerp(a, b, u);
}
Color Blend(Color a, Color b, float u) {
    return {Blend(a.r, b.r, u), Blend(a.g, b.g, u), Blend(a.b, b.b, u), Blend(a.a, b.a, u)};
}
// A boolean has nothing between its two values, so it holds the earlier key's value until the next
// key's time is reached. Easing therefore has no effect on it.
bool Blend(bool a, bool, float) {
    return a;
}

// Needs at least one key, and keys in time order for the binary search. Finds the first key later
// than `time` and blends from the one before it. Of several keys at the same time the last wins
// from that moment on, which gives a sudden jump.
template <class V> V Evaluate(const std::vector<Keyframe<V>>& keys, float time, Ease ease) {
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe<V>& key) { return t < key.time; });
    // Outside the keys the nearest value holds: the first key's before it, the last key's from its
    // own time onward.
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const Keyframe<V>& a = *(next - 1);
    const Keyframe<V>& b = *next;
    // The division cannot be by zero: the search guarantees a.time <= time < b.time. With keys 10
    // at 1 s and 20 at 3 s, time 1.5 gives u = 0.25 and a linear result of 12.5.
    float u = (time - a.time) / (b.time - a.time);
    // Eases in and out with no speed at either key; u = 0.25 becomes 0.0625 * 2.5 = 0.15625, so
    // the same example yields 11.5625.
    if (ease == Ease::Smooth) u = u * u * (3 - 2 * u);
    return Blend(a.value, b.value, u);
}

// Dereferences without a check: the caller must have made sure that the variant holds this
// alternative, as AnimationTrack::Apply does by comparing KeyKind first.
template <class T> const T& As(const AnimationTrack::Keys& keys) {
    return *std::get_if<T>(&keys);
}

// Gives for instance "track 2 (Arm position)", or "track 2 (position)" when the path is empty and
// the track moves the root itself.
std::string Describe(const AnimationTrack& track, std::size_t index) {
    return "track " + std::to_string(index) + " (" + (track.path.empty() ? "" : track.path + " ") +
           NameOf(track.property) + ")";
}

// Throws unless the call can be made: a registered component with that operation, arguments to match,
// and a target object that has the component.
void CheckCall(PersistentCall call) {
    detail::CheckOperation(call, false);
    if (!call.target)
        throw ContentError("a call to " + call.component + "." + call.operation + " needs a target");
    if (!call.target->GetComponent(call.component))
        throw ContentError("object '" + call.target->name + "' has no " + call.component + " component");
}

// --- Reading and writing ---------------------------------------------------------------------------

void ExpectKeys(const Json& j, std::initializer_list<std::string_view> keys, const char* what) {
    // Checked first, so that the readers may look up members afterwards. Unknown members are
    // refused instead of skipped, which makes a misspelt optional one such as "eese" an error and
    // not a silent default.
    if (!j.is_object()) throw ContentError(std::string("expected ") + what);
    for (const auto& [key, value] : j.items())
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            throw ContentError("unknown property '" + key + "'");
}

// Runs `read` and puts the prefix before the message of a ContentError. Nested calls build up the
// place of the mistake from the outside in, as in "clip 0: track 2: key 1: a key needs a
// \"value\"". Other exceptions pass through unchanged.
template <class F> void Prefixed(const std::string& prefix, F&& read) {
    try {
        read();
    } catch (const ContentError& e) {
        throw ContentError(prefix + ": " + e.what());
    }
}

// Reads the values as V, which the caller picks from the track's property. Only the shape is
// checked here; time order and range are left to Validate.
template <class V> std::vector<Keyframe<V>> ReadKeys(const Json& j) {
    if (!j.is_array() || j.empty()) throw ContentError("expected \"keys\": [{\"time\", \"value\"}, ...]");
    std::vector<Keyframe<V>> keys(j.size());
    NoReferences none;
    for (std::size_t i = 0; i < j.size(); ++i) {
        Prefixed("key " + std::to_string(i), [&] {
            ExpectKeys(j[i], {"time", "value"}, "a key {\"time\", \"value\"}");
            if (!j[i].contains("time") || !j[i]["time"].is_number())
                throw ContentError("a key needs a \"time\" in seconds");
            if (!j[i].contains("value")) throw ContentError("a key needs a \"value\"");
            FieldCodec<float>::Read(j[i]["time"], keys[i].time, none);
            FieldCodec<V>::Read(j[i]["value"], keys[i].value, none);
        });
    }
    return keys;
}

template <class V> Json WriteKeys(const std::vector<Keyframe<V>>& keys) {
    Json out = Json::array();
    for (const auto& key : keys)
        out.push_back({{"time", key.time}, {"value", FieldCodec<V>::Write(key.value)}});
    return out;
}

// The property has to be read before the keys, because it decides which type their values are read
// as. A missing path or ease leaves the track's present value.
void ReadTrack(const Json& j, AnimationTrack& track) {
    ExpectKeys(j, {"path", "property", "ease", "keys"}, "a track {\"path\", \"property\", \"keys\"}");
    NoReferences none;
    if (!j.contains("property")) throw ContentError("a track needs a \"property\"");
    Prefixed("property", [&] { PropertyCodec::Read(j["property"], track.property, none); });
    if (j.contains("path"))
        Prefixed("path", [&] { FieldCodec<std::string>::Read(j["path"], track.path, none); });
    if (j.contains("ease")) Prefixed("ease", [&] { FieldCodec<Ease>::Read(j["ease"], track.ease, none); });
    if (!j.contains("keys")) throw ContentError("a track needs \"keys\"");
    const Json& keys = j["keys"];
    switch (track.property) {
    case Property::Position:
    case Property::Scale:
        track.keys = ReadKeys<Vector3>(keys);
        break;
    case Property::Rotation:
        track.keys = ReadKeys<Quaternion>(keys);
        break;
    case Property::Active:
        track.keys = ReadKeys<bool>(keys);
        break;
    case Property::Color:
        track.keys = ReadKeys<Color>(keys);
        break;
    case Property::Alpha:
        track.keys = ReadKeys<float>(keys);
        break;
    }
}

// Takes the real resolver, unlike the track readers, because the calls of an event refer to
// objects.
void ReadEvent(const Json& j, AnimationEvent& event, ReferenceResolver& r) {
    ExpectKeys(j, {"time", "calls"}, "an event {\"time\", \"calls\"}");
    if (!j.contains("time") || !j["time"].is_number())
        throw ContentError("an event needs a \"time\" in seconds");
    FieldCodec<float>::Read(j["time"], event.time, r);
    if (!j.contains("calls")) throw ContentError("an event needs \"calls\"");
    // Into the event's own list: the targets are filled in there once the file's objects exist.
    detail::ReadPersistentCalls(j["calls"], event.calls, r, false);
}

} // namespace

// --- Tracks ----------------------------------------------------------------------------------------

float AnimationTrack::endTime() const {
    // Takes the last key's time as the latest, which holds only for keys in time order. A track
    // with no keys ends at 0.
    return std::visit([](const auto& list) { return list.empty() ? 0.0f : list.back().time; }, keys);
}

bool AnimationTrack::Apply(Transform& root, float time) const {
    Transform* target = path.empty() ? &root : root.Find(path);
    if (!target || target->gameObject().isDestroyed() || keys.index() != KeyKind(property)) return false;
    if (std::visit([](const auto& list) { return list.empty(); }, keys)) return true;
    switch (property) {
    case Property::Position:
        target->SetLocalPosition(Evaluate(As<std::vector<Keyframe<Vector3>>>(keys), time, ease));
        // A kinematic body travels to its animated place, and so pushes what stands in its way.
        if (auto* body = target->gameObject().GetComponent<Rigidbody>(); body && body->isKinematic)
            body->MovePosition(target->position());
        break;
    case Property::Scale:
        target->SetLocalScale(Evaluate(As<std::vector<Keyframe<Vector3>>>(keys), time, ease));
        break;
    case Property::Rotation:
        target->SetLocalRotation(Evaluate(As<std::vector<Keyframe<Quaternion>>>(keys), time, ease));
        break;
    case Property::Active:
        target->gameObject().SetActive(Evaluate(As<std::vector<Keyframe<bool>>>(keys), time, ease));
        break;
    case Property::Color:
    case Property::Alpha: {
        auto* graphic = target->gameObject().GetComponent<Graphic>();
        if (!graphic) return false;
        if (property == Property::Color)
            graphic->color = Evaluate(As<std::vector<Keyframe<Color>>>(keys), time, ease);
        else
            graphic->color.a = Evaluate(As<std::vector<Keyframe<float>>>(keys), time, ease);
        break;
    }
    }
    return true;
}

// --- Clips -----------------------------------------------------------------------------------------

float AnimationClip::length() const {
    // A positive duration wins even when keys lie beyond it. Otherwise the length is the latest
    // key or event: keys ending at 2 s and an event at 2.5 s give 2.5.
    if (duration > 0) return duration;
    float end = 0;
    for (const auto& track : tracks) end = std::max(end, track.endTime());
    for (const auto& event : events) end = std::max(end, event.time);
    return end;
}

// For a length of 2 s and 3 s played, a loop gives 1 (one second into the second pass), a
// ping-pong gives 1 on its way back, and the other modes stay at 2.
float AnimationClip::ClipTime(double played) const {
    const double len = length();
    // Covers time before the start, and keeps a zero length away from fmod, which would return
    // NaN.
    if (len <= 0 || played <= 0) return 0;
    switch (wrap) {
    case WrapMode::Loop:
        // At exactly the length this is 0, so a loop shows its first pose there and not its last.
        return static_cast<float>(std::fmod(played, len));
    case WrapMode::PingPong: {
        // A round trip is twice the length. The first half runs forward, and the second is
        // mirrored back from the end.
        const double p = std::fmod(played, 2 * len);
        return static_cast<float>(p <= len ? p : 2 * len - p);
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
        break;
    }
    // Both remaining modes hold the end of the clip here; nothing in this function tells them
    // apart.
    return static_cast<float>(std::min(played, len));
}

// Goes on past a track that cannot be applied, so one absent object does not stop the rest, and
// returns the indices of those that failed. Tracks run in order: of two on the same property of
// one object, the later wins.
std::vector<std::size_t> AnimationClip::Apply(Transform& root, float clipTime) const {
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (!tracks[i].Apply(root, clipTime)) missing.push_back(i);
    return missing;
}

// Takes played times, not clip times, so a step longer than the clip reports an event once for
// each time it was met. Each result holds the played time, the pass, and the event's index.
std::vector<AnimationClip::Crossing> AnimationClip::EventsCrossed(double from, double to,
                                                                  bool includeFrom) const {
    std::vector<Crossing> out;
    if (events.empty() || to < from) return out;
    // The start is normally left out and the end included, so steps 0 to 1 and 1 to 2 report an
    // event at 1 once. `includeFrom` lets a first step also catch an event at its very start, such
    // as one at 0.
    const auto within = [&](double t) { return (t > from || (includeFrom && t == from)) && t <= to; };
    const double len = length();
    const bool repeats = (wrap == WrapMode::Loop || wrap == WrapMode::PingPong) && len > 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const double at = events[i].time;
        if (!repeats) {
            if (within(at)) out.push_back({at, 0, i});
            continue;
        }
        // A loop meets an event once a pass; a ping-pong, once on each way of a round trip (forth in
        // even passes, back in odd ones), except at the turns, where the two ways meet it together.
        const double period = wrap == WrapMode::Loop ? len : 2 * len;
        const long long passesPerPeriod = wrap == WrapMode::Loop ? 1 : 2;
        // Walks the meetings at offset, offset + period and so on. The first k is the last meeting
        // at or before `from`, but not below 0, so a long-running clip does not count up from its
        // beginning; `within` drops that one if it is too early.
        const auto meet = [&](double offset, long long pass) {
            for (auto k = static_cast<long long>(std::max(0.0, std::floor((from - offset) / period)));; ++k) {
                const double t = static_cast<double>(k) * period + offset;
                if (t > to) break;
                if (within(t)) out.push_back({t, k * passesPerPeriod + pass, i});
            }
        };
        meet(at, 0);
        // On the way back an event at `at` is met at 2 * len - at. With a length of 2 and an event
        // at 0.5, the meetings are 0.5 (pass 0), 3.5 (pass 1), 4.5 (pass 2) and so on.
        if (wrap == WrapMode::PingPong && at > 0 && at < len) meet(2 * len - at, 1);
    }
    // Collected event by event, so they have to be put in playing order. The pass breaks ties
    // where a loop restarts: at the length, an event at the end (pass 0) goes before one at 0
    // (pass 1). Within a pass, ties keep the clip's order.
    std::sort(out.begin(), out.end(), [](const Crossing& a, const Crossing& b) {
        return std::tie(a.played, a.pass, a.event) < std::tie(b.played, b.pass, b.event);
    });
    return out;
}

// Throws a ContentError at the first broken rule. Tracks are checked before length() is used,
// because the length relies on their keys being in order.
void AnimationClip::Validate() const {
    // Written as !(x >= 0) so that NaN fails too, since it compares false with everything;
    // isfinite then refuses infinity. Zero is allowed and means that the length follows from the
    // contents.
    if (!(duration >= 0) || !std::isfinite(duration)) throw ContentError("the duration must not be negative");
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const AnimationTrack& track = tracks[i];
        Prefixed(Describe(track, i), [&] {
            if (track.keys.index() != KeyKind(track.property))
                throw ContentError("its keys are not of the kind " + NameOf(track.property) + " takes");
            std::visit(
                [](const auto& list) {
                    if (list.empty()) throw ContentError("it has no keys");
                    for (std::size_t k = 0; k < list.size(); ++k) {
                        if (!(list[k].time >= 0) || !std::isfinite(list[k].time))
                            throw ContentError("key " + std::to_string(k) +
                                               ": its time must not be negative");
                        // Equal times pass: two keys at one moment make a jump.
                        if (k > 0 && list[k].time < list[k - 1].time)
                            throw ContentError("key " + std::to_string(k) + " at " + Seconds(list[k].time) +
                                               " comes after one at " + Seconds(list[k - 1].time) +
                                               ": keys go in time order");
                    }
                },
                track.keys);
        });
    }
    const float len = length();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const float at = events[i].time;
        if (!(at >= 0) || !std::isfinite(at))
            throw ContentError("event " + std::to_string(i) + ": its time must not be negative");
        // Can only happen with a set duration, since a derived length already reaches the last
        // event. Keys beyond the duration are accepted.
        if (at > len)
            throw ContentError("event " + std::to_string(i) + " at " + Seconds(at) +
                               " lies after the end of the clip at " + Seconds(len));
    }
    if ((wrap == WrapMode::Loop || wrap == WrapMode::PingPong) && len <= 0)
        throw ContentError(std::string("a ") +
                           std::string(FieldCodec<WrapMode>::Write(wrap).get<std::string>()) +
                           " clip needs a length: a duration, or keys or events after 0");
}

// --- Builder ---------------------------------------------------------------------------------------

AnimationClip::Builder::Builder(std::string name) {
    clip_.name = std::move(name);
}

AnimationClip::Builder& AnimationClip::Builder::Wrap(WrapMode wrap) {
    clip_.wrap = wrap;
    return *this;
}

AnimationClip::Builder& AnimationClip::Builder::Duration(float seconds) {
    clip_.duration = seconds;
    return *this;
}

// The shared end of the track setters. Nothing is checked at this point; Build does that for the
// whole clip.
AnimationClip::Builder& AnimationClip::Builder::Add(std::string path, Property property,
                                                    AnimationTrack::Keys keys, Ease ease) {
    clip_.tracks.push_back(AnimationTrack{std::move(path), property, ease, std::move(keys)});
    return *this;
}

AnimationClip::Builder& AnimationClip::Builder::Position(std::string path,
                                                         std::vector<Keyframe<Vector3>> keys, Ease ease) {
    return Add(std::move(path), Property::Position, std::move(keys), ease);
}

// Takes Euler angles and turns them into quaternions at once. The angles are not kept, so blending
// goes between orientations, not between the three numbers.
AnimationClip::Builder& AnimationClip::Builder::Rotation(std::string path,
                                                         std::vector<Keyframe<Vector3>> keys, Ease ease) {
    std::vector<Keyframe<Quaternion>> rotations;
    for (const auto& key : keys) rotations.push_back({key.time, Quaternion::Euler(key.value)});
    return Add(std::move(path), Property::Rotation, std::move(rotations), ease);
}

AnimationClip::Builder& AnimationClip::Builder::Scale(std::string path, std::vector<Keyframe<Vector3>> keys,
                                                      Ease ease) {
    return Add(std::move(path), Property::Scale, std::move(keys), ease);
}

AnimationClip::Builder& AnimationClip::Builder::Active(std::string path, std::vector<Keyframe<bool>> keys) {
    // The ease is only a filler, as booleans are not blended.
    return Add(std::move(path), Property::Active, std::move(keys), Ease::Linear);
}

AnimationClip::Builder& AnimationClip::Builder::Tint(std::string path, std::vector<Keyframe<Color>> keys,
                                                     Ease ease) {
    return Add(std::move(path), Property::Color, std::move(keys), ease);
}

AnimationClip::Builder& AnimationClip::Builder::Alpha(std::string path, std::vector<Keyframe<float>> keys,
                                                      Ease ease) {
    return Add(std::move(path), Property::Alpha, std::move(keys), ease);
}

AnimationClip::Builder& AnimationClip::Builder::Event(float time, std::vector<PersistentCall> calls) {
    // Calls are checked here and not in Build, so the error arises where the event is added, for
    // instance "event at 1.5 s: call 0: ...". The event's time waits for Build.
    for (std::size_t i = 0; i < calls.size(); ++i)
        Prefixed("event at " + Seconds(time) + ": call " + std::to_string(i), [&] { CheckCall(calls[i]); });
    clip_.events.push_back(AnimationEvent{time, std::move(calls), nullptr});
    return *this;
}

// The function has no form in JSON: writing the clip puts down this event's time and an empty list
// of calls.
AnimationClip::Builder& AnimationClip::Builder::Event(float time, std::function<void()> action) {
    clip_.events.push_back(AnimationEvent{time, {}, std::move(action)});
    return *this;
}

AnimationClip AnimationClip::Builder::Build() const {
    // Returns a copy after the check, so the builder keeps its contents and can be extended and
    // built again.
    Prefixed("clip '" + clip_.name + "'", [&] { clip_.Validate(); });
    return clip_;
}

// --- Scene files -----------------------------------------------------------------------------------

void FieldCodec<AnimationClip>::Read(const Json& j, AnimationClip& out, ReferenceResolver& r) {
    // Every member is optional, and one left out keeps what `out` already holds; pass a fresh clip
    // to get the defaults. Only the events get `r`.
    ExpectKeys(j, {"name", "wrap", "duration", "tracks", "events"},
               "a clip {\"name\", \"wrap\", \"duration\", \"tracks\", \"events\"}");
    NoReferences none;
    if (j.contains("name"))
        Prefixed("name", [&] { FieldCodec<std::string>::Read(j["name"], out.name, none); });
    if (j.contains("wrap")) Prefixed("wrap", [&] { FieldCodec<WrapMode>::Read(j["wrap"], out.wrap, none); });
    if (j.contains("duration"))
        Prefixed("duration", [&] { FieldCodec<float>::Read(j["duration"], out.duration, none); });
    if (j.contains("tracks")) {
        const Json& tracks = j["tracks"];
        if (!tracks.is_array()) throw ContentError("expected \"tracks\" to be an array");
        out.tracks.assign(tracks.size(), AnimationTrack{});
        for (std::size_t i = 0; i < tracks.size(); ++i)
            Prefixed("track " + std::to_string(i), [&] { ReadTrack(tracks[i], out.tracks[i]); });
    }
    if (j.contains("events")) {
        const Json& events = j["events"];
        if (!events.is_array()) throw ContentError("expected \"events\" to be an array");
        // Sized first and read in place: the calls' targets are filled in later, into these places.
        out.events.assign(events.size(), AnimationEvent{});
        for (std::size_t i = 0; i < events.size(); ++i)
            Prefixed("event " + std::to_string(i), [&] { ReadEvent(events[i], out.events[i], r); });
    }
    // Last, because the rules tie members together: event times and the wrap mode are judged
    // against a length that may come from the tracks.
    out.Validate();
}

Json FieldCodec<AnimationClip>::Write(const AnimationClip& clip) {
    Json tracks = Json::array();
    for (const auto& track : clip.tracks) {
        Json keys = std::visit([](const auto& list) { return WriteKeys(list); }, track.keys);
        tracks.push_back({{"path", track.path},
                          {"property", NameOf(track.property)},
                          {"ease", FieldCodec<Ease>::Write(track.ease)},
                          {"keys", std::move(keys)}});
    }
    Json events = Json::array();
    for (const auto& event : clip.events)
        events.push_back({{"time", event.time}, {"calls", detail::WritePersistentCalls(event.calls)}});
    Json out = {{"name", clip.name}, {"wrap", FieldCodec<WrapMode>::Write(clip.wrap)}};
    // Left out when not set, so that the length is still derived from keys and events after
    // reading the clip back.
    if (clip.duration > 0) out["duration"] = clip.duration;
    out["tracks"] = std::move(tracks);
    out["events"] = std::move(events);
    return out;
}

void FieldCodec<std::vector<AnimationClip>>::Read(const Json& j, std::vector<AnimationClip>& out,
                                                  ReferenceResolver& r) {
    if (!j.is_array()) throw ContentError("expected an array of clips");
    // Sized once, before reading, so that no clip moves afterwards: the calls in its events wait
    // in place for their targets. Starting from fresh clips also gives absent members their
    // defaults.
    out.assign(j.size(), AnimationClip{});
    std::unordered_set<std::string> names;
    for (std::size_t i = 0; i < j.size(); ++i) {
        Prefixed("clip " + std::to_string(i), [&] {
            FieldCodec<AnimationClip>::Read(j[i], out[i], r);
            // Names must be unique within the array. Two clips that both leave out the name share
            // the default one and clash as well.
            if (!names.insert(out[i].name).second)
                throw ContentError("another clip is named '" + out[i].name + "'");
        });
    }
}

Json FieldCodec<std::vector<AnimationClip>>::Write(const std::vector<AnimationClip>& clips) {
    Json out = Json::array();
    for (const auto& clip : clips) out.push_back(FieldCodec<AnimationClip>::Write(clip));
    return out;
}

} // namespace rw

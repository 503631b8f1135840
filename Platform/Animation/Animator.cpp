/*
 * Turns frame time into poses and event calls for the clip chosen by state name. Play finds the
 * clip, Update works out the frame's step, and Advance walks through the events in that step,
 * posing before each one. Play and Stop both raise run_, and Advance compares it after each
 * callout to give up once its run is over. The clip is held as an index, because the clips vector
 * may reallocate during an event.
 */
#include "Platform/Animation/Animator.h"

#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"

#include <algorithm>

namespace rw {

// Play is overloaded, so each cast picks one version; the one without arguments goes by the name
// Restart.
static const auto animatorRegistration =
    Reflect<Animator>("Animator")
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Field("clips", &Animator::clips)
        .Field("playOnEnable", &Animator::playOnEnable)
        .Field("unscaledTime", &Animator::unscaledTime)
        .Operation("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play))
        .Operation("Restart", static_cast<void (Animator::*)()>(&Animator::Play))
        .Operation("Stop", &Animator::Stop)
        .Operation("SetBool", &Animator::SetBool)
        .Operation("SetFloat", &Animator::SetFloat)
        .Operation("SetInteger", &Animator::SetInteger)
        .Operation("SetTrigger", &Animator::SetTrigger)
        .Operation("ResetTrigger", &Animator::ResetTrigger);

const std::string& Animator::currentState() const {
    if (!currentState_.empty()) return currentState_;
    if (!defaultState.empty() || clips.empty()) return defaultState;
    return clips.front().name;
}

const AnimationClip* Animator::FindClip(std::string_view name) const {
    for (const auto& clip : clips)
        if (clip.name == name) return &clip;
    return nullptr;
}

const AnimationClip* Animator::currentClip() const {
    // noClip is the largest size_t, so the range check turns it into null as well.
    return clip_ < clips.size() ? &clips[clip_] : nullptr;
}

void Animator::AddClip(AnimationClip clip) {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name != clip.name) continue;
        // Replacing the clip in use ends its run first: an Advance whose event led here must see
        // run_ change before it reads clips[clip_] again.
        if (i == clip_) {
            Stop();
            clip_ = noClip;
        }
        clips[i] = std::move(clip);
        return;
    }
    clips.push_back(std::move(clip));
}

void Animator::Play(const std::string& state) {
    currentState_ = state;
    Play();
}

void Animator::Play() {
    // Raised even when no clip is found, since the old run is over either way.
    ++run_;
    playing_ = stepped_ = false;
    played_ = 0;
    clip_ = noClip;
    const AnimationClip* clip = FindClip(currentState());
    if (!clip) {
        if (!clips.empty())
            Debug::LogWarning("Animator on '" + gameObject().name + "' has no clip for the state '" +
                              currentState() + "'");
        return;
    }
    clip_ = static_cast<std::size_t>(clip - clips.data());
    playing_ = true;
    playedOnFrame_ = Time::frameCount();
    reported_.assign(clip->tracks.size(), false);
    if (isActiveAndEnabled()) Pose(*clip, 0);
}

void Animator::Stop() {
    ++run_;
    playing_ = false;
}

bool Animator::isPlaying() const {
    return playing_ && isActiveAndEnabled();
}

float Animator::normalizedTime() const {
    const AnimationClip* clip = currentClip();
    if (!clip) return 0;
    const float length = clip->length();
    // A clip without length has no fraction to give, so it counts as done after its first step.
    if (length <= 0) return stepped_ ? 1.0f : 0.0f;
    const auto passes = static_cast<float>(played_ / length);
    // 5 seconds into a 2-second clip gives 2.5 when looping and 1 when played once.
    return clip->wrap == WrapMode::Once ? std::min(passes, 1.0f) : passes;
}

void Animator::Awake() {
    if (!defaultState.empty() && !clips.empty() && !FindClip(defaultState))
        Debug::LogError("Animator on '" + gameObject().name + "' has no clip for its default state '" +
                        defaultState + "'");
}

void Animator::OnEnable() {
    if (playOnEnable) Play();
}

void Animator::OnDisable() {
    Stop();
}

void Animator::Update() {
    if (!playing_ || !currentClip()) return;
    // A clip played during this frame starts counting with the next one.
    double step = 0;
    // In the frame of the Play call the step is 0, yet Advance still runs and meets events at time
    // 0.
    if (Time::frameCount() != playedOnFrame_)
        step = static_cast<double>(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) *
               std::max(speed, 0.0f);
    Advance(step);
}

void Animator::Advance(double seconds) {
    const std::uint64_t run = run_;
    const double from = played_;
    double to = from + seconds;
    const float length = clips[clip_].length();
    // With 1.9 seconds played of a 2-second once-clip, a step of 0.3 is cut to end at 2.0.
    const bool ends = clips[clip_].wrap == WrapMode::Once && to >= length;
    if (ends) to = length;
    const auto crossed = clips[clip_].EventsCrossed(from, to, !stepped_);
    stepped_ = true;
    played_ = to;

    // Each event sees the pose of its own time; the pose at the end of the step comes last, unless the
    // last event was at that very time (its calls may have moved what the clip had posed). The clip is
    // looked up again after each event, whose calls may have added clips.
    bool posedAtEnd = false;
    for (const auto& crossing : crossed) {
        const AnimationClip& clip = clips[clip_];
        if (!Pose(clip, clip.ClipTime(crossing.played))) return;
        // The event is copied because its own calls may replace or move the clip that holds it.
        Fire(AnimationEvent(clip.events[crossing.event]));
        // After a Play or Stop from the event, played_ and playing_ belong to the new state and
        // must be left alone.
        if (run_ != run || !isActiveAndEnabled()) return;
        posedAtEnd = crossing.played == to;
    }
    if (!posedAtEnd && !Pose(clips[clip_], clips[clip_].ClipTime(to))) return;
    if (ends) playing_ = false;
}

bool Animator::Pose(const AnimationClip& clip, float clipTime) {
    const std::uint64_t run = run_;
    // An Active track can switch off the animator's own object here, which stops the run.
    for (std::size_t i : clip.Apply(transform(), clipTime)) {
        if (i >= reported_.size() || reported_[i]) continue;
        reported_[i] = true;
        const AnimationTrack& track = clip.tracks[i];
        Debug::LogWarning("Animator on '" + gameObject().name + "', clip '" + clip.name +
                          "': nothing to animate at '" +
                          (track.path.empty() ? gameObject().name : track.path) + "'" +
                          (track.property == AnimationTrack::Property::Color ||
                                   track.property == AnimationTrack::Property::Alpha
                               ? " (a colour needs a Graphic there)"
                               : ""));
    }
    return run_ == run && isActiveAndEnabled();
}

void Animator::Fire(const AnimationEvent& event) const {
    detail::RunPersistentCalls(event.calls, nullptr);
    if (event.action) event.action();
}

} // namespace rw

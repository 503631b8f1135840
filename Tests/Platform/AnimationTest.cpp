#include "Platform/Animation/Animator.h"
#include "Platform/Debug.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"
#include "Platform/UI/Image.h"
#include "Tests/Platform/StateWorld.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

namespace rw {
namespace {

using test::ContentErrorOf;
using test::StateWorld;
using test::StepFor;

// A frame length that adds up to whole seconds without rounding.
constexpr float Frame = 1.0f / 64;

// Notes the calls animation events make, with the frame each came in.
class CutSceneProbe : public Component {
public:
    // The three lists grow together: entry i of each belongs to the same call.
    std::vector<std::string> calls;
    std::vector<std::int64_t> frames;
    std::vector<Vector3> positions;
    std::function<void()> onFinish;
    // Runs in this frame's Update, before the animator of a Rig updates.
    std::function<void()> onUpdate;

    // The exchange empties onUpdate before the action runs, so it runs in one frame only and may
    // set a new action for a later one.
    void Update() override {
        if (auto action = std::exchange(onUpdate, nullptr)) action();
    }

    void Mark(std::string label) { Note(std::move(label)); }
    // The call is noted before onFinish runs, so the recorded position is the one the animation
    // left, not one the callback sets.
    void FinishCarCameraAnim() {
        Note("FinishCarCameraAnim");
        if (onFinish) onFinish();
    }

private:
    void Note(std::string label) {
        calls.push_back(std::move(label));
        frames.push_back(Time::frameCount());
        positions.push_back(transform().position());
    }
};

// Registers the type and its operations by name during static initialisation. Scene files and
// persistent calls refer to them by these strings, and an unregistered name is refused when a clip
// is loaded.
const auto probeRegistration = Reflect<CutSceneProbe>("CutSceneProbe")
                                   .Operation("Mark", &CutSceneProbe::Mark)
                                   .Operation("FinishCarCameraAnim", &CutSceneProbe::FinishCarCameraAnim);

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// An object with a probe and an animator (with no clip yet) in a running engine; child "Arm/Barrier".
struct Rig {
    // Members initialise in the order they are declared: the world must exist before objects are
    // created in it, and each parent before its child. The probe is added before the animator,
    // which gives the update order that onUpdate relies on.
    StateWorld world;
    GameObject& object = GameObject::Create("Rig");
    GameObject& arm = GameObject::Create("Arm", &object.transform());
    GameObject& barrier = GameObject::Create("Barrier", &arm.transform());
    CutSceneProbe& probe = object.AddComponent<CutSceneProbe>();
    Animator& animator = object.AddComponent<Animator>();

    // Makes an event call that reaches the probe by component and operation name. Without a target
    // it goes to the rig's own object.
    PersistentCall Mark(const std::string& label, GameObject* target = nullptr) {
        return {target ? target : &object, "CutSceneProbe", "Mark", {label}};
    }
    void Play(AnimationClip clip) {
        // The name is copied first because the clip is moved away on the next line. Play() then
        // selects the clip by that name, even if others were added earlier.
        const std::string name = clip.name;
        animator.AddClip(std::move(clip));
        animator.Play(name);
    }
};

TEST(AnimationClip, PosesBetweenKeysAndHoldsTheEndsOutside) {
    Rig rig;
    const auto clip = AnimationClip::Builder()
                          .Position("", {{0, {0, 0, 0}}, {2, {4, 0, 0}}, {3, {4, 2, 0}}})
                          .Scale("Arm/Barrier", {{1, {1, 1, 1}}, {2, {1, 3, 1}}}, Ease::Smooth)
                          .Build();
    const struct {
        float time;
        Vector3 position, barrierScale;
    } cases[] = {
        {0, {0, 0, 0}, {1, 1, 1}},    {0.5f, {1, 0, 0}, {1, 1, 1}}, {1.25f, {2.5f, 0, 0}, {1, 1.3125f, 1}},
        {1.5f, {3, 0, 0}, {1, 2, 1}}, {2, {4, 0, 0}, {1, 3, 1}},    {2.5f, {4, 1, 0}, {1, 3, 1}},
        {7, {4, 2, 0}, {1, 3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_TRUE(clip.Apply(rig.object.transform(), c.time).empty());
        ExpectNear(rig.object.transform().localPosition(), c.position);
        ExpectNear(rig.barrier.transform().localScale(), c.barrierScale);
    }
}

TEST(AnimationClip, RotationTurnsAlongTheShortestArcBetweenKeys) {
    Rig rig;
    const Quaternion tilted = Quaternion::Euler(90, 90, 0);
    const auto clip = AnimationClip::Builder()
                          .Rotation("", {{0, {0, 0, 0}}, {2, {90, 90, 0}}})
                          .Rotation("Arm", {{0, {0, 0, 0}}, {2, {0, 270, 0}}})
                          .Build();
    clip.Apply(rig.object.transform(), 0.5f);
    const Quaternion quarter = rig.object.transform().localRotation();
    const float whole = Quaternion::Angle(Quaternion::identity(), tilted);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), quarter), whole / 4, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(quarter, tilted), whole * 3 / 4, 0.05f);

    // 270 degrees to the right is 90 to the left: half way it faces 45 degrees left.
    clip.Apply(rig.object.transform(), 1);
    const Vector3 facing = rig.arm.transform().localRotation() * Vector3::forward();
    EXPECT_NEAR(facing.x, -std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(facing.z, std::sqrt(0.5f), 1e-3f);
}

TEST(AnimationClip, ActivationHoldsEachKeyUntilTheNext) {
    Rig rig;
    const auto clip =
        AnimationClip::Builder().Active("Arm/Barrier", {{0, false}, {1, true}, {2, false}}).Build();
    // There is no blending between on and off: at 0.99 s the first key still counts, at exactly 1
    // s the second does, and the last one holds beyond the end.
    const std::pair<float, bool> cases[] = {{0, false},    {0.99f, false}, {1, true},
                                            {1.99f, true}, {2, false},     {5, false}};
    for (const auto& [time, active] : cases) {
        SCOPED_TRACE(time);
        clip.Apply(rig.object.transform(), time);
        EXPECT_EQ(rig.barrier.activeSelf(), active);
    }
}

TEST(AnimationClip, ColourTracksTintTheGraphicAndMissingTargetsAreReported) {
    Rig rig;
    auto& image = rig.object.AddComponent<Image>();
    image.color = {0.2f, 0.4f, 0.6f, 1};
    auto& armImage = rig.arm.AddComponent<Image>();
    const auto clip = AnimationClip::Builder()
                          .Alpha("", {{0, 0}, {1, 1}, {2, 0}})
                          .Tint("Arm", {{0, Color::white()}, {1, Color::clear()}})
                          .Position("Nobody", {{0, {1, 1, 1}}})
                          .Alpha("Arm/Barrier", {{0, 1}})
                          .Build();
    // Tracks are numbered in the order they were added. Track 2 names an object that does not
    // exist; track 3 finds its object, but there is no graphic on it to colour. The other two are
    // applied regardless.
    EXPECT_EQ(clip.Apply(rig.object.transform(), 1.5f), (std::vector<std::size_t>{2, 3}));
    // At 1.5 s the alpha is half way from 1 back to 0. An alpha track leaves red, green and blue
    // as they were.
    EXPECT_EQ(image.color, (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    EXPECT_EQ(armImage.color, Color::clear());

    // Played, each missing target is reported once.
    LogCapture log;
    rig.Play(clip);
    StepFor(rig.world.engine, 1, Frame);
    // The clip was applied in dozens of frames, so a count of two shows one warning for each
    // missing target and not one per frame.
    int warnings = 0;
    for (const auto& entry : log.entries()) warnings += entry.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(log.Contains("'Arm/Barrier' (a colour needs a Graphic there)"));
}

TEST(AnimationClip, WrapModesMapTimePlayedIntoTheClip) {
    // The clip is 2 s long. Loop takes the remainder, so 4.25 gives 0.25. PingPong repeats every 4
    // s and runs back in the second half: 2.5 gives 4 - 2.5 = 1.5, and 4.25 is forward again at
    // 0.25. Once and ClampForever stay at 2.
    const struct {
        WrapMode wrap;
        double played;
        float clipTime;
    } cases[] = {
        {WrapMode::Once, 1, 1},           {WrapMode::Once, 3, 2},         {WrapMode::Loop, 2.5, 0.5f},
        {WrapMode::Loop, 4.25, 0.25f},    {WrapMode::PingPong, 2.5, 1.5}, {WrapMode::PingPong, 3.5, 0.5f},
        {WrapMode::PingPong, 4.25, 0.25}, {WrapMode::ClampForever, 9, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(FieldCodec<WrapMode>::Write(c.wrap)) + " at " + std::to_string(c.played));
        const auto clip = AnimationClip::Builder().Wrap(c.wrap).Duration(2).Build();
        EXPECT_FLOAT_EQ(clip.ClipTime(c.played), c.clipTime);
    }
}

TEST(Animator, WrapModesDecideWhatHappensAtTheEnd) {
    const struct {
        WrapMode wrap;
        float seconds;
        bool playing;
        float normalized, x;
    } cases[] = {
        {WrapMode::Once, 3, false, 1, 2},
        {WrapMode::Loop, 2.5f, true, 1.25f, 0.5f},
        {WrapMode::PingPong, 2.5f, true, 1.25f, 1.5f},
        {WrapMode::ClampForever, 3, true, 1.5f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(FieldCodec<WrapMode>::Write(c.wrap)));
        Rig rig;
        rig.Play(
            AnimationClip::Builder().Wrap(c.wrap).Position("", {{0, {0, 0, 0}}, {2, {2, 0, 0}}}).Build());
        rig.world.engine.Step(c.seconds); // overshoots the end in one frame
        EXPECT_EQ(rig.animator.isPlaying(), c.playing);
        EXPECT_FLOAT_EQ(rig.animator.normalizedTime(), c.normalized);
        EXPECT_NEAR(rig.object.transform().localPosition().x, c.x, 1e-5f);
    }
}

TEST(AnimationEvents, FireOnceWhenTheirTimeIsPassedWhateverTheFrameLength) {
    const struct {
        float frame;
        // Frames are counted from 1. With 1/64 s, one second is reached in frame 64 and four in
        // frame 256. With 0.75 s, frame 2 passes 1 s at 1.5 and frame 6 passes 4 s at 4.5. A 10 s
        // frame passes everything in frame 1.
        std::vector<std::int64_t> frames; // of start, middle, middle, end
    } cases[] = {
        {Frame, {1, 64, 64, 256}},
        {0.75f, {1, 2, 2, 6}},
        {10, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        Rig rig;
        // The events are added out of order on purpose. They have to fire by time, and those with
        // equal times in the order they were added.
        rig.Play(AnimationClip::Builder()
                     .Duration(4)
                     .Event(4, {rig.Mark("end")})
                     .Event(1, {rig.Mark("middle"), rig.Mark("middle again")})
                     .Event(0, {rig.Mark("start")})
                     .Event(1, {rig.Mark("other middle")})
                     .Build());
        StepFor(rig.world.engine, 12, c.frame);
        EXPECT_EQ(rig.probe.calls,
                  (std::vector<std::string>{"start", "middle", "middle again", "other middle", "end"}));
        const auto& f = rig.probe.frames;
        // Entry 2 is left out because "middle again" belongs to the same event as entry 1; entry 3
        // comes from the separate event at the same time.
        EXPECT_EQ((std::vector<std::int64_t>{f[0], f[1], f[3], f[4]}), c.frames);
        EXPECT_FALSE(rig.animator.isPlaying());
    }
}

TEST(AnimationEvents, RepeatingClipsMeetThemOnEveryPass) {
    // The clip is 1 s long and runs for 2.75 s: two full passes of a, b, c and a third as far as
    // b.
    const std::vector<std::string> loop{"a", "b", "c", "a", "b", "c", "a", "b"};
    // Going back and forth, the ends are met once at each turn: a at 0, b at 0.5, c at 1, b at
    // 1.5, a at 2 and b at 2.5.
    const std::vector<std::string> pingPong{"a", "b", "c", "b", "a", "b"};
    const struct {
        WrapMode wrap;
        float frame;
        const std::vector<std::string>& calls;
    } cases[] = {
        {WrapMode::Loop, Frame, loop},         {WrapMode::Loop, 0.25f, loop},
        {WrapMode::Loop, 2.75f, loop},         {WrapMode::PingPong, Frame, pingPong},
        {WrapMode::PingPong, 0.25f, pingPong}, {WrapMode::PingPong, 2.75f, pingPong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(FieldCodec<WrapMode>::Write(c.wrap)) + " in frames of " +
                     std::to_string(c.frame));
        Rig rig;
        rig.Play(AnimationClip::Builder()
                     .Wrap(c.wrap)
                     .Event(0, {rig.Mark("a")})
                     .Event(0.5f, {rig.Mark("b")})
                     .Event(1, {rig.Mark("c")})
                     .Build());
        // The cases with a frame of 2.75 s cover the whole run in one step and must still give the
        // same calls in the same order.
        StepFor(rig.world.engine, 2.75, c.frame);
        EXPECT_EQ(rig.probe.calls, c.calls);
    }
}

TEST(AnimationEvents, AGoneTargetIsLoggedAndTheOtherCallsStillRun) {
    Rig rig;
    GameObject& gone = GameObject::Create("Gone");
    gone.AddComponent<CutSceneProbe>();
    rig.Play(AnimationClip::Builder()
                 .Position("", {{0, {0, 0, 0}}, {2, {2, 0, 0}}})
                 .Event(1, {rig.Mark("before", &gone), rig.Mark("after")})
                 .Build());
    GameObject::Destroy(&gone);
    LogCapture log;
    StepFor(rig.world.engine, 3, Frame);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CutSceneProbe.Mark was not made: its target object is gone"));
    EXPECT_EQ(rig.probe.calls, (std::vector<std::string>{"after"}));
    EXPECT_EQ(rig.object.transform().localPosition(), (Vector3{2, 0, 0}));
}

TEST(AnimationEvents, AnEventMayStopOrReplayItsOwnAnimator) {
    Rig rig;
    int replays = 0;
    rig.Play(AnimationClip::Builder("Run")
                 .Event(1, [&] { rig.animator.Stop(); })
                 .Event(1, {rig.Mark("after stop")})
                 .Build());
    // One step passes both events at 1 s. Stopping in the first must keep the second from being
    // made, even though its time has come in the same frame.
    rig.world.engine.Step(2);
    EXPECT_TRUE(rig.probe.calls.empty());
    EXPECT_FALSE(rig.animator.isPlaying());

    // Played under the same name as the clip before, so this one has to be the clip that Play()
    // finds from now on.
    rig.Play(AnimationClip::Builder("Run")
                 .Event(1,
                        [&] {
                            if (++replays < 3) rig.animator.Play();
                        })
                 .Build());
    rig.world.engine.Step(5);
    // The step is five times the clip's length, but a clip restarted by an event does not use up
    // the rest of that frame. Otherwise the replays would all happen here.
    EXPECT_EQ(replays, 1);
    StepFor(rig.world.engine, 3, 0.5f);
    // In half-second frames the two remaining passes end after 1 s and 2 s. The third call no
    // longer replays, so the count stays at 3.
    EXPECT_EQ(replays, 3);
}

TEST(Animator, LoadingRejectsClipsThatCannotPlay) {
    // Writes one event call as JSON with no arguments, which is what makes the case of an
    // operation that takes one fail.
    const auto call = [](const std::string& target, const std::string& component, const std::string& op) {
        return R"({"target": {"ref": ")" + target + R"("}, "component": ")" + component + R"(", "op": ")" +
               op + R"(", "args": []})";
    };
    const auto withEvent = [](const std::string& calls) {
        return R"({"name": "Fly", "duration": 2, "events": [{"time": 1, "calls": [)" + calls + "]}]}";
    };
    // Each pair is the text put between the brackets of the "clips" array and a part of the
    // message expected. The text may hold more than one clip, as the case of two with the same
    // name does.
    const std::pair<std::string, std::string> cases[] = {
        {withEvent(call("cam", "NoSuchScript", "Finish")),
         "clip 0: event 0: call 0: no component type named 'NoSuchScript'"},
        {withEvent(call("cam", "CutSceneProbe", "Finish")), "CutSceneProbe has no operation 'Finish'"},
        {withEvent(call("plain", "CutSceneProbe", "FinishCarCameraAnim")),
         "object 'Plain' has no CutSceneProbe component"},
        {withEvent(call("cam", "CutSceneProbe", "Mark")),
         "CutSceneProbe.Mark takes 1 argument(s), the call gives 0"},
        {R"({"duration": 2, "events": [{"time": 3, "calls": []}]})",
         "event 0 at 3 s lies after the end of the clip at 2 s"},
        {R"({"events": [{"time": 1e300, "calls": []}]})",
         "event 0: expected a number from -3.40282e+38 to 3.40282e+38"},
        {R"({"tracks": [{"property": "position", "keys": [{"time": 1e39, "value": [0, 0, 0]}]}]})",
         "track 0: key 0: expected a number from -3.40282e+38 to 3.40282e+38"},
        {R"({"tracks": [{"property": "position", "keys": [{"time": 1, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 0, 0]}]}]})",
         "track 0 (position): key 1 at 0.5 s comes after one at 1 s"},
        {R"({"tracks": [{"property": "size", "keys": []}]})",
         "track 0: property: expected one of \"position\""},
        {R"({"tracks": [{"path": "Camera", "property": "rotation", "keys": [{"time": 0, "value": [1, 2]}]}]})",
         "track 0: key 0: expected an array of 3 numbers"},
        {R"({"tracks": [{"property": "active", "keys": [{"time": 0, "value": 1}]}]})",
         "expected true or false"},
        {R"({"wrap": "Bounce"})", "wrap: expected one of \"Once\", \"Loop\", \"PingPong\", \"ClampForever\""},
        {R"({"wrap": "Loop", "events": [{"time": 0, "calls": []}]})", "a Loop clip needs a length"},
        {R"({"name": "Fly", "speed": 2})", "clip 0: unknown property 'speed'"},
        {R"({"name": "Fly"}, {"name": "Fly"})", "clip 1: another clip is named 'Fly'"},
    };
    for (const auto& [clips, fragment] : cases) {
        SCOPED_TRACE(clips);
        StateWorld world;
        // A new world is loaded for each case, so a rejected scene leaves nothing behind for the
        // next.
        const std::string message = ContentErrorOf([&, &clips = clips] {
            world.Load(R"({"objects": [{"name": "Plain", "id": "plain"},
                {"id": "cam", "name": "Cam", "components": [{"type": "CutSceneProbe"},
                    {"type": "Animator", "clips": [)" +
                       clips + "]}]}]}");
        });
        // The location counts from 0: object 1 is the second one, Cam, and component 1 is its
        // Animator, after the probe.
        EXPECT_CONTAINS(message, "test-scene.json: /objects/1/components/1/clips");
        EXPECT_CONTAINS(message, fragment);
    }

    // Clips built in code are held to the same rules.
    Rig rig;
    EXPECT_CONTAINS(
        ContentErrorOf([&] {
            // No Build() is needed here: the faulty call is refused as soon as the event is added.
            AnimationClip::Builder().Event(1, {PersistentCall{&rig.object, "CutSceneProbe", "Nope", {}}});
        }),
        "event at 1 s: call 0: CutSceneProbe has no operation 'Nope'");
    EXPECT_CONTAINS(ContentErrorOf([&] { AnimationClip::Builder("Up").Duration(1).Event(2, [] {}).Build(); }),
                    "clip 'Up': event 0 at 2 s lies after the end");
}

TEST(Animator, StandsStillWhileTheTimeScaleIsZeroUnlessOnUnscaledTime) {
    for (const bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled);
        Rig rig;
        rig.animator.unscaledTime = unscaled;
        rig.Play(AnimationClip::Builder()
                     .Position("", {{0, {0, 0, 0}}, {4, {4, 0, 0}}})
                     .Event(0.5f, {rig.Mark("half")})
                     .Build());
        Time::SetTimeScale(0);
        StepFor(rig.world.engine, 1, Frame);
        EXPECT_FLOAT_EQ(rig.animator.normalizedTime(), unscaled ? 0.25f : 0.0f);
        EXPECT_FLOAT_EQ(rig.object.transform().localPosition().x, unscaled ? 1.0f : 0.0f);
        EXPECT_EQ(rig.probe.calls.size(), unscaled ? 1u : 0u);
        EXPECT_TRUE(rig.animator.isPlaying());

        Time::SetTimeScale(1);
        StepFor(rig.world.engine, 1, Frame);
        EXPECT_FLOAT_EQ(rig.animator.normalizedTime(), unscaled ? 0.5f : 0.25f);
        EXPECT_EQ(rig.probe.calls.size(), 1u);
    }
}

TEST(Animator, DisablingStopsItAndEnablingPlaysFromTheStart) {
    Rig rig;
    rig.Play(AnimationClip::Builder()
                 .Position("", {{0, {0, 0, 0}}, {4, {4, 0, 0}}})
                 .Event(0, {rig.Mark("start")})
                 .Build());
    StepFor(rig.world.engine, 1, Frame);
    rig.animator.SetEnabled(false);
    EXPECT_FALSE(rig.animator.isPlaying());
    StepFor(rig.world.engine, 1, Frame);
    EXPECT_FLOAT_EQ(rig.object.transform().localPosition().x, 1);

    rig.animator.SetEnabled(true);
    EXPECT_TRUE(rig.animator.isPlaying());
    EXPECT_EQ(rig.animator.normalizedTime(), 0);
    EXPECT_EQ(rig.object.transform().localPosition().x, 0); // posed at its start at once
    StepFor(rig.world.engine, 2, Frame);
    EXPECT_FLOAT_EQ(rig.object.transform().localPosition().x, 2);
    EXPECT_EQ(rig.probe.calls, (std::vector<std::string>{"start", "start"}));

    // Deactivating the object does the same; without playOnEnable it waits for Play.
    rig.animator.playOnEnable = false;
    rig.object.SetActive(false);
    rig.object.SetActive(true);
    StepFor(rig.world.engine, 1, Frame);
    EXPECT_FALSE(rig.animator.isPlaying());
    EXPECT_FLOAT_EQ(rig.object.transform().localPosition().x, 2);
    rig.animator.Play();
    StepFor(rig.world.engine, 1, Frame);
    EXPECT_FLOAT_EQ(rig.object.transform().localPosition().x, 1);
}

TEST(Animator, AClipPlayedDuringAFrameCountsItsTimeFromTheNext) {
    Rig rig;
    rig.animator.AddClip(AnimationClip::Builder()
                             .Position("", {{0, {0, 0, 0}}, {1, {1, 0, 0}}})
                             .Event(0, {rig.Mark("start")})
                             .Build());
    StepFor(rig.world.engine, 1, Frame);
    rig.probe.onUpdate = [&] { rig.animator.Play(); };
    rig.world.engine.Step(Frame);
    EXPECT_EQ(rig.probe.calls, (std::vector<std::string>{"start"}));
    EXPECT_EQ(rig.animator.normalizedTime(), 0);
    StepFor(rig.world.engine, 0.5, Frame);
    EXPECT_FLOAT_EQ(rig.object.transform().localPosition().x, 0.5f);
}

TEST(Animator, PlaysTheClipOfTheStateNamed) {
    Rig rig;
    rig.animator.AddClip(AnimationClip::Builder("Raise").Position("", {{0, {0, 1, 0}}}).Build());
    rig.animator.AddClip(AnimationClip::Builder("Lower").Position("", {{0, {0, -1, 0}}}).Build());
    EXPECT_EQ(rig.animator.currentState(), "Raise"); // the first clip, with no default state
    rig.animator.Play();
    EXPECT_EQ(rig.object.transform().localPosition().y, 1);

    rig.animator.Play("Lower");
    EXPECT_EQ(rig.object.transform().localPosition().y, -1);
    EXPECT_EQ(rig.animator.currentClip()->name, "Lower");

    LogCapture log;
    rig.animator.Play("Wave");
    EXPECT_FALSE(rig.animator.isPlaying());
    EXPECT_EQ(rig.animator.currentState(), "Wave");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no clip for the state 'Wave'"));
}

// Reads a scene from the fixtures folder, whose path the build supplies as a macro. If the file
// cannot be opened the text is empty, and the problem surfaces when the scene is loaded.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(ROADWISE_TEST_FIXTURES) / "Animation" / name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AnimationScene, TheLessonIntroFliesTheCameraAndCallsItsFinishAtTheEnd) {
    StateWorld world;
    world.Load(ReadFixture("LessonIntro.json"));
    GameObject& camera = *GameObject::Find("IntroCamera");
    auto& probe = world.Get<CutSceneProbe>("IntroCamera");
    // The game hands the camera over to the car: what the call does to it stays.
    probe.onFinish = [&] { camera.transform().SetLocalPosition({0, 10, 0}); };

    StepFor(world.engine, 2, Frame);
    ExpectNear(camera.transform().localPosition(), {8, 3, 0});
    EXPECT_NEAR(
        Quaternion::Angle(camera.transform().Find("Camera")->localRotation(), Quaternion::Euler(15, -90, 0)),
        0, 0.05f);
    StepFor(world.engine, 2 - Frame, Frame);
    EXPECT_TRUE(probe.calls.empty());

    world.engine.Step(Frame);
    ASSERT_EQ(probe.calls, (std::vector<std::string>{"FinishCarCameraAnim"}));
    ExpectNear(probe.positions[0], {0, 2, 6});
    EXPECT_NEAR(
        Quaternion::Angle(camera.transform().Find("Camera")->localRotation(), Quaternion::Euler(10, -180, 0)),
        0, 0.05f);
    StepFor(world.engine, 1, Frame);
    EXPECT_EQ(probe.calls.size(), 1u);
    EXPECT_EQ(camera.transform().localPosition(), (Vector3{0, 10, 0}));
    EXPECT_FALSE(world.Get<Animator>("IntroCamera").isPlaying());
}

TEST(AnimationScene, ARailwayCrossingClosesWhenItsAnimatorIsSwitchedOn) {
    StateWorld world;
    world.Load(ReadFixture("LessonIntro.json"));
    auto& crossing = world.Get<Animator>("RailwayCrossing");
    const Transform& barrier = *crossing.transform().Find("Arm/Barrier");
    const GameObject& train = crossing.transform().Find("Train")->gameObject();
    const auto barrierAngle = [&] {
        return Quaternion::Angle(barrier.localRotation(), Quaternion::identity());
    };

    StepFor(world.engine, 3, Frame);
    EXPECT_FALSE(crossing.isPlaying());
    EXPECT_NEAR(barrierAngle(), 90, 0.05f);
    EXPECT_FALSE(train.activeSelf());

    crossing.SetEnabled(true);
    StepFor(world.engine, 0.75, Frame);
    EXPECT_NEAR(barrierAngle(), 45, 0.05f);
    StepFor(world.engine, 0.75, Frame);
    EXPECT_NEAR(barrierAngle(), 0, 0.05f);
    EXPECT_FALSE(train.activeSelf());
    StepFor(world.engine, 1.5, Frame);
    EXPECT_TRUE(train.activeSelf());
    EXPECT_NEAR(train.transform().localPosition().x, -40, 1e-3f);
    StepFor(world.engine, 5, Frame);
    EXPECT_FALSE(train.activeSelf());
    EXPECT_FALSE(crossing.isPlaying());
}

} // namespace
} // namespace rw

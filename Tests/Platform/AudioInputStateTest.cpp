/*
 * Drives the platform's audio and input state by hand and checks what scripts would read back,
 * with no sound device or window events in the tests. The listener's volume and the input state
 * are static, so they outlive a test: the volume test puts its value back, and the input tests
 * start with a reset. Input events are fed in first and take effect at once, while BeginFrame
 * moves the state on to the next frame, so the order of these calls decides each expected value.
 */
#include "Platform/Audio/AudioListener.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Debug.h"
#include "Platform/Input/Input.h"
#include "Tests/Platform/StateWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rw {
namespace {

TEST(AudioListener, VolumeStaysBetweenSilentAndFull) {
    // NAN compares false with every number, so a clamp made of plain comparisons could let it
    // through; here it has to read as silence.
    const std::pair<float, float> cases[] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {2, 1}, {NAN, 0}};
    for (const auto& [asked, volume] : cases) {
        SCOPED_TRACE(asked);
        AudioListener::SetVolume(asked);
        EXPECT_EQ(AudioListener::volume(), volume);
    }
    AudioListener::SetVolume(1);
}

TEST(AudioSource, PlaysWhileEnabledOnAnActiveObject) {
    test::StateWorld world;
    GameObject& car = GameObject::Create("Car");
    auto& engine = car.AddComponent<AudioSource>();
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_EQ(engine.playCount(), 1u);

    engine.Pause();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_TRUE(engine.isPaused());
    // Resuming is not a new start, so the play count stays at 1, whereas switching the object off
    // and on below raises it to 2.
    engine.UnPause();
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_EQ(engine.playCount(), 1u);

    car.SetActive(false);
    EXPECT_FALSE(engine.isPlaying());
    car.SetActive(true);
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_EQ(engine.playCount(), 2u);

    engine.ClipEnded();
    EXPECT_FALSE(engine.isPlaying());
    engine.loop = true;
    engine.Play();
    engine.ClipEnded();
    EXPECT_TRUE(engine.isPlaying());

    // The source was playing until it was disabled, so silence after enabling shows that the flag
    // is consulted again on each enable.
    engine.playOnAwake = false;
    engine.SetEnabled(false);
    engine.SetEnabled(true);
    EXPECT_FALSE(engine.isPlaying());

    LogCapture log;
    engine.SetEnabled(false);
    engine.Play();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot play"));
}

std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> phases;
    for (const Touch& t : Input::touches()) phases.push_back(t.phase);
    return phases;
}

TEST(Input, TouchesAgeFrameByFrame) {
    using enum TouchPhase;
    Input::Reset();
    Input::BeginTouch(7, {10, 10});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Phases(), (std::vector{Began}));

    Input::BeginFrame();
    EXPECT_EQ(Phases(), (std::vector{Stationary}));
    Input::MoveTouch(7, {15, 10});
    // The delta runs from where the frame began, not from the last move: (20, 12) less (10, 10) is
    // (10, 2), where the second move alone would give (5, 2).
    Input::MoveTouch(7, {20, 12});
    Input::BeginTouch(8, {100, 100});
    EXPECT_EQ(Phases(), (std::vector{Moved, Began}));
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{20, 12}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, 2}));

    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{0, 0}));
    // A finished touch stays listed for the rest of its frame so that its last phase can be read;
    // the next BeginFrame removes it.
    Input::EndTouch(7, {20, 12});
    Input::CancelTouch(8);
    EXPECT_EQ(Phases(), (std::vector{Ended, Canceled}));

    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);

    // A tap inside one frame is seen beginning, then ending.
    Input::BeginTouch(3, {50, 50});
    // The end is held back a frame, since applying it at once would hide the Began phase from
    // anyone polling.
    Input::EndTouch(3, {50, 50});
    EXPECT_EQ(Phases(), (std::vector{Began}));
    Input::BeginFrame();
    EXPECT_EQ(Phases(), (std::vector{Ended}));
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, PressesLastOneFrameAndHoldsLastUntilRelease) {
    Input::Reset();
    struct Expect {
        bool held, down, up;
    };
    auto check = [](Expect key, Expect mouse) {
        EXPECT_EQ(Input::GetKey(Key::Space), key.held);
        EXPECT_EQ(Input::GetKeyDown(Key::Space), key.down);
        EXPECT_EQ(Input::GetKeyUp(Key::Space), key.up);
        EXPECT_EQ(Input::GetMouseButton(0), mouse.held);
        EXPECT_EQ(Input::GetMouseButtonDown(0), mouse.down);
        EXPECT_EQ(Input::GetMouseButtonUp(0), mouse.up);
    };
    Input::PressKey(Key::Space);
    Input::PressMouseButton(0);
    check({true, true, false}, {true, true, false});
    Input::BeginFrame();
    Input::PressKey(Key::Space); // a repeat of a held key is no new press
    check({true, false, false}, {true, false, false});
    Input::ReleaseKey(Key::Space);
    Input::ReleaseMouseButton(0);
    check({false, false, true}, {false, false, true});
    Input::BeginFrame();
    check({false, false, false}, {false, false, false});
    EXPECT_FALSE(Input::GetMouseButton(5));

    Input::SetAxis("Horizontal", -0.5f);
    Input::SetAcceleration({0.2f, 0, -0.98f});
    // Axes and acceleration are levels, so they survive a new frame, unlike the down and up flags.
    Input::BeginFrame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    EXPECT_EQ(Input::acceleration(), (Vector3{0.2f, 0, -0.98f}));
    Input::Reset();
    EXPECT_EQ(Input::acceleration(), (Vector3{0, 0, -1}));
}

} // namespace
} // namespace rw

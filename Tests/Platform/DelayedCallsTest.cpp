/*
 * Steps an engine by hand and checks when calls queued by name and coroutine sequences run,
 * against game time, real time and frame count. The fixture puts a Recorder in a new World for
 * each test; its operations write to the static Recorder::journal, where Count looks for them. The
 * second half does the same with Sequencer, whose Reveal notes the frame number at which each wait
 * ended. Time passes only through StepFor and Step, so what a test may expect follows from how far
 * it moved the clock.
 */
#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Time.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace rw;
using namespace rw::test;

namespace {

class DelayedCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is static, so entries of an earlier test would otherwise be counted here.
        Recorder::journal.clear();
        recorder = &GameObject::Create("O").AddComponent<Recorder>();
    }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(Recorder::journal.begin(), Recorder::journal.end(), entry));
    }
    World world;
    Recorder* recorder = nullptr;
};

TEST_F(DelayedCallsTest, CallRunsOnceWhenItsGameTimeIsReached) {
    recorder->Invoke("Ping", 0.5f);
    EXPECT_TRUE(recorder->IsInvoking("Ping"));
    // Stops at 0.45 s, short of the 0.5 s delay; the next 0.1 s carries the clock to 0.55 s and
    // past it.
    StepFor(world.engine, 0.45);
    EXPECT_EQ(Count("recorder.Ping"), 0);
    StepFor(world.engine, 0.1);
    EXPECT_EQ(Count("recorder.Ping"), 1);
    EXPECT_FALSE(recorder->IsInvoking("Ping"));
    StepFor(world.engine, 1.0);
    EXPECT_EQ(Count("recorder.Ping"), 1);
}

TEST_F(DelayedCallsTest, TwoCallsOfTheSameOperationBothRunAndOneCancelStopsBoth) {
    // A popup shown twice: two hides are pending, both run.
    recorder->Invoke("Ping", 3.0f);
    StepFor(world.engine, 1.0);
    recorder->Invoke("Ping", 3.0f);
    // The calls are due at 3 s and 4 s. This brings the clock to 3.05 s, so one has run and the
    // other is still pending.
    StepFor(world.engine, 2.05);
    EXPECT_EQ(Count("recorder.Ping"), 1);
    EXPECT_TRUE(recorder->IsInvoking("Ping"));
    StepFor(world.engine, 1.0);
    EXPECT_EQ(Count("recorder.Ping"), 2);

    recorder->Invoke("Ping", 1.0f);
    recorder->Invoke("Ping", 2.0f);
    recorder->CancelInvoke("Ping");
    EXPECT_FALSE(recorder->IsInvoking("Ping"));
    StepFor(world.engine, 3.0);
    EXPECT_EQ(Count("recorder.Ping"), 2);
}

TEST_F(DelayedCallsTest, RepeatingCallRunsUntilCancelled) {
    recorder->InvokeRepeating("Ping", 0.0f, 1.0f);
    StepFor(world.engine, 3.5);
    EXPECT_EQ(Count("recorder.Ping"), 4); // at 0, 1, 2 and 3 s
    recorder->CancelInvoke();
    StepFor(world.engine, 2.0);
    EXPECT_EQ(Count("recorder.Ping"), 4);
}

TEST_F(DelayedCallsTest, CallsFollowGameTimeAndStopWhileTimeStandsStill) {
    recorder->Invoke("Ping", 1.0f);
    Time::SetTimeScale(0.0f);
    StepFor(world.engine, 5.0);
    EXPECT_EQ(Count("recorder.Ping"), 0);
    Time::SetTimeScale(2.0f);
    // 0.55 s of real time at scale 2 is 1.1 s of game time, past the 1 s delay; the 5 s before it
    // counted for nothing at scale 0.
    StepFor(world.engine, 0.55);
    EXPECT_EQ(Count("recorder.Ping"), 1);
}

TEST_F(DelayedCallsTest, CallsDieWithTheirComponentButOutliveDeactivation) {
    recorder->Invoke("Ping", 0.5f);
    recorder->gameObject().SetActive(false);
    StepFor(world.engine, 1.0);
    EXPECT_EQ(Count("recorder.Ping"), 1);

    recorder->Invoke("Ping", 0.5f);
    // The recorder pointer must not be used after the step below; Count still works because it
    // reads only the static journal.
    GameObject::Destroy(&recorder->gameObject());
    StepFor(world.engine, 1.0);
    EXPECT_EQ(Count("recorder.Ping"), 1);
}

TEST_F(DelayedCallsTest, UnknownOperationIsAnErrorLineNotASilentNoOp) {
    LogCapture log;
    recorder->Invoke("NoSuchThing", 0.1f);
    recorder->Invoke("Say", 0.1f); // takes an argument
    // Checked before any step, so the errors have to come from Invoke itself and not from the
    // moment the call falls due.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'NoSuchThing'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Say'"));
    EXPECT_FALSE(recorder->IsInvoking());
}

// Step sequences

class Sequencer : public Component {
public:
    std::vector<std::string> steps;
    Task Reveal() {
        steps.push_back("begin@" + std::to_string(Time::frameCount()));
        co_await WaitForNextFrame{};
        steps.push_back("frame@" + std::to_string(Time::frameCount()));
        co_await WaitForSeconds{0.5f};
        steps.push_back("game@" + std::to_string(Time::frameCount()));
        co_await WaitForSecondsRealtime{0.5f};
        steps.push_back("real@" + std::to_string(Time::frameCount()));
    }
    Task Forever() {
        for (;;) {
            co_await WaitForSeconds{0.1f};
            steps.push_back("tick");
        }
    }
};

TEST_F(DelayedCallsTest, StepSequenceRunsToItsFirstWaitAtOnceThenResumesByFrameGameAndRealTime) {
    auto& s = GameObject::Create("S").AddComponent<Sequencer>();
    world.engine.Step(0.1f); // frame 1
    s.StartCoroutine(s.Reveal());
    EXPECT_EQ(s.steps, (std::vector<std::string>{"begin@1"}));
    world.engine.Step(0.1f); // frame 2
    EXPECT_EQ(s.steps.back(), "frame@2");
    Time::SetTimeScale(0.5f);
    // Nine steps, each worth 0.05 s of game time, lead from frame 2 to frame 11; one more makes
    // 0.5 s, hence game@12. Five further steps fill 0.5 s of real time, hence real@17.
    StepFor(world.engine, 0.95, 0.1f); // 0.45 s of game time
    EXPECT_EQ(s.steps.size(), 2u);
    StepFor(world.engine, 0.1, 0.1f);
    EXPECT_EQ(s.steps.back(), "game@12");
    StepFor(world.engine, 0.5, 0.1f); // real time, whatever the scale
    EXPECT_EQ(s.steps.back(), "real@17");
}

TEST_F(DelayedCallsTest, StepSequenceEndsWithDeactivationAndDestruction) {
    auto& s = GameObject::Create("S").AddComponent<Sequencer>();
    world.engine.Step(0.01f);
    s.StartCoroutine(s.Forever());
    // Seven steps make 0.35 s, enough for ticks at about 0.1, 0.2 and 0.3 s.
    StepFor(world.engine, 0.35, 0.05f);
    EXPECT_EQ(s.steps.size(), 3u);
    s.gameObject().SetActive(false);
    // Activating the object again does not revive the sequence, so the count stays at 3.
    s.gameObject().SetActive(true);
    StepFor(world.engine, 0.5, 0.05f);
    EXPECT_EQ(s.steps.size(), 3u);

    s.StartCoroutine(s.Forever());
    GameObject::Destroy(&s.gameObject());
    StepFor(world.engine, 0.5, 0.05f); // the frame would crash if the sequence outlived its component
    SUCCEED();
}

} // namespace

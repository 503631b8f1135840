#include "Scripts/Rules/Warnings.h"
#include "Platform/Animation/Animator.h"
#include "Platform/GameObject.h"
#include "Platform/SceneManager.h"
#include "Tests/Scripts/Rules/RuleZoneSupport.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace rw;
using namespace rw::test;

namespace {

struct WarningsTest : ::testing::Test {
    WarningsTest() {
        hub = &GameObject::Create("Hub").AddComponent<Warnings>();
        auto popup = [](const char* name) {
            GameObject& p = GameObject::Create(name);
            p.SetActive(false);
            return &p;
        };
        hub->Popup("stop", Verdict::Pass) = popup("StopPass");
        hub->Popup("seatBelt", Verdict::Failure) = popup("SeatBeltWarning");
        hub->Popup("rocks", Verdict::Failure) = popup("RocksFailed");
        hub->Popup("deer", Verdict::Failure) = popup("DeerFailed");
        hub->SeatBeltBtn = &GameObject::Create("SeatBeltButton");
        beltAnimation = &hub->SeatBeltBtn->AddComponent<Animator>();
        beltAnimation->SetEnabled(false);
    }
    World world;
    Warnings* hub = nullptr;
    Animator* beltAnimation = nullptr;
};

TEST_F(WarningsTest, PopupHidesThreeSecondsAfterItsFirstShowAndALaterHideFindsItHidden) {
    EXPECT_EQ(Warnings::instance, hub);
    CallByName(*hub, "StopPassPopupShow");
    StepFor(world.engine, 2.0);
    CallByName(*hub, "StopPassPopupShow"); // shown again at 2 s: the first hide still runs at 3 s
    StepFor(world.engine, 0.95);
    EXPECT_TRUE(hub->Popup("stop", Verdict::Pass)->activeSelf());
    StepFor(world.engine, 0.1);
    EXPECT_FALSE(hub->Popup("stop", Verdict::Pass)->activeSelf());
    EXPECT_TRUE(hub->IsInvoking("StopPassPopupHide")); // the second hide, due at 5 s
    StepFor(world.engine, 2.0);
    EXPECT_FALSE(hub->Popup("stop", Verdict::Pass)->activeSelf());
    EXPECT_FALSE(hub->IsInvoking());
    EXPECT_EQ(hub->warningsNbr, 0); // showing never counts
}

TEST_F(WarningsTest, SeatBeltCheckCountsOnceAndNotAtAllWhenTheBeltIsOn) {
    hub->CheckSeatBelt();
    hub->CheckSeatBelt();
    EXPECT_EQ(hub->warningsNbr, 1);
    EXPECT_TRUE(hub->SeatBeltFailed);
    EXPECT_TRUE(hub->Popup("seatBelt", Verdict::Failure)->activeSelf());
    EXPECT_TRUE(beltAnimation->enabled());
    StepFor(world.engine, 3.05);
    EXPECT_FALSE(hub->Popup("seatBelt", Verdict::Failure)->activeSelf());

    Warnings& fastened = GameObject::Create("Hub2").AddComponent<Warnings>();
    fastened.SeatBeltOn = true;
    fastened.CheckSeatBelt();
    EXPECT_EQ(fastened.warningsNbr, 0);
    EXPECT_TRUE(fastened.SeatBeltCheckedOnce);
    EXPECT_FALSE(fastened.SeatBeltFailed);
}

TEST_F(WarningsTest, RocksAndDeerEachCountOnceInEitherOrder) {
    CallByName(*hub, "deerFailTrigger");
    CallByName(*hub, "rocksFailTrigger");
    CallByName(*hub, "deerFailTrigger");
    CallByName(*hub, "rocksFailTrigger");
    EXPECT_EQ(hub->warningsNbr, 2);
    EXPECT_TRUE(hub->Popup("rocks", Verdict::Failure)->activeSelf());
    EXPECT_TRUE(hub->Popup("deer", Verdict::Failure)->activeSelf());
}

TEST_F(WarningsTest, EachSceneHasAFreshHub) {
    world.engine.scenes().LoadScene("Boot");
    // The scene change takes effect during a step, so the old hub is gone only after this line.
    world.engine.Step(0.01f);
    EXPECT_EQ(Warnings::instance, nullptr); // the hub went with its scene
    Warnings& next = GameObject::Create("NextHub").AddComponent<Warnings>();
    EXPECT_EQ(Warnings::instance, &next);
    EXPECT_EQ(next.warningsNbr, 0);
}

} // namespace

/*
 * Exercises the rule hub directly, without zones or a car: how long popups stay, the seat belt
 * check, the once-only counting of rocks and deer, and the hub's lifetime. The fixture gives one
 * hub a few hidden popups and a belt button, and the tests call the hub's methods and step the
 * engine so that its delayed hides run. The static instance pointer is shared by all hubs.
 */
#include "Scripts/Rules/Warnings.h"
#include "Platform/Animation/Animator.h"
#include "Platform/GameObject.h"
#include "Platform/SceneManager.h"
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
        hub->StopPopupComplete = popup("StopPass");
        hub->SeatBeltWarning = popup("SeatBeltWarning");
        hub->RockPopupFailed = popup("RocksFailed");
        hub->DeerPopupFailed = popup("DeerFailed");
        hub->SeatBeltBtn = &GameObject::Create("SeatBeltButton");
        beltAnimation = &hub->SeatBeltBtn->AddComponent<Animator>();
        // Starts disabled, so finding it enabled later proves that the seat belt check switched it
        // on.
        beltAnimation->SetEnabled(false);
    }
    World world;
    Warnings* hub = nullptr;
    Animator* beltAnimation = nullptr;
};

TEST_F(WarningsTest, PopupHidesThreeSecondsAfterItsFirstShowAndALaterHideFindsItHidden) {
    EXPECT_EQ(Warnings::instance, hub);
    hub->StopPassPopupShow();
    StepFor(world.engine, 2.0);
    hub->StopPassPopupShow(); // shown again at 2 s: the first hide still runs at 3 s
    // Now at 2.95 s, just before the first hide is due; the next step of 0.1 s passes it.
    StepFor(world.engine, 0.95);
    EXPECT_TRUE(hub->StopPopupComplete->activeSelf());
    StepFor(world.engine, 0.1);
    EXPECT_FALSE(hub->StopPopupComplete->activeSelf());
    EXPECT_TRUE(hub->IsInvoking("StopPassPopupHide")); // the second hide, due at 5 s
    StepFor(world.engine, 2.0);
    EXPECT_FALSE(hub->StopPopupComplete->activeSelf());
    EXPECT_FALSE(hub->IsInvoking());
    EXPECT_EQ(hub->warningsNbr, 0); // showing never counts
}

TEST_F(WarningsTest, SeatBeltCheckCountsOnceAndNotAtAllWhenTheBeltIsOn) {
    hub->CheckSeatBelt();
    hub->CheckSeatBelt();
    EXPECT_EQ(hub->warningsNbr, 1);
    EXPECT_TRUE(hub->SeatBeltFailed);
    EXPECT_TRUE(hub->SeatBeltWarning->activeSelf());
    EXPECT_TRUE(beltAnimation->enabled());
    StepFor(world.engine, 3.05);
    EXPECT_FALSE(hub->SeatBeltWarning->activeSelf());

    // This hub has no popup or button set. With the belt on, the check is only noted as done and
    // must neither count nor fail.
    Warnings& fastened = GameObject::Create("Hub2").AddComponent<Warnings>();
    fastened.SeatBeltOn = true;
    fastened.CheckSeatBelt();
    EXPECT_EQ(fastened.warningsNbr, 0);
    EXPECT_TRUE(fastened.SeatBeltCheckedOnce);
    EXPECT_FALSE(fastened.SeatBeltFailed);
}

TEST_F(WarningsTest, RocksAndDeerEachCountOnceInEitherOrder) {
    // The calls alternate, so each kind is repeated after the other one has counted: four calls,
    // two warnings.
    hub->deerFailTrigger();
    hub->rocksFailTrigger();
    hub->deerFailTrigger();
    hub->rocksFailTrigger();
    EXPECT_EQ(hub->warningsNbr, 2);
    EXPECT_TRUE(hub->RockPopupFailed->activeSelf());
    EXPECT_TRUE(hub->DeerPopupFailed->activeSelf());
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

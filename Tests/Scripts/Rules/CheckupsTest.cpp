#include "Platform/Animation/Animator.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/HeightFog.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/PrefsStore.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/SceneManager.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/SpawnLevel.h"
#include "Scripts/Rules/CheckupScript.h"
#include "Scripts/Rules/OnCameraAnimFinish.h"
#include "Scripts/Rules/RailroadCheckup.h"
#include "Scripts/Rules/Warnings.h"
#include "Tests/Scripts/Rules/RuleZoneSupport.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace rw;
using namespace rw::test;

namespace {

// A lesson of the test content ("Drive") started, with its car driving and a rule hub whose checkup
// popups wait hidden.
struct Checkups : ::testing::Test {
    Checkups() {
        PrefsStore::SetInt("GameplayType", 0);
        PrefsStore::SetInt("currentSelectedCar", 3);
        world.engine.scenes().LoadScene("Drive");
        world.engine.scenes().FrameEnd();
        spawner = SpawnLevel::instance;
        spawner->StartLevel();
        StepFor(world.engine, 1.2); // the engine has started
        car = spawner->carContainer();
        controller = car->GetComponent<VehicleController>();
        body = car->GetComponent<Rigidbody>();

        hub = &GameObject::Create("Hub").AddComponent<Warnings>();
        hub->Popup("police", Verdict::Pass) = MakeHidden("PolicePass");
        hub->Popup("police", Verdict::Failure) = MakeHidden("PoliceFailed");
        hub->Popup("railroad", Verdict::Pass) = MakeHidden("RailroadPass");
        hub->Popup("railroad", Verdict::Failure) = MakeHidden("RailroadFailed");
    }

    // As physics reports contacts: only to zones whose object is active.
    static void Enter(Component& zone, GameObject& other) {
        // activeInHierarchy also takes the parents into account, so switching off a parent
        // silences the zones below it even though their own activeSelf stays true.
        if (zone.gameObject().activeInHierarchy()) zone.OnTriggerEnter(other);
    }

    // GoogleTest builds a new fixture for each test, so every test gets its own world and level.
    // The pointers below only borrow objects that live in it.
    World world;
    SpawnLevel* spawner = nullptr;
    GameObject* car = nullptr;
    VehicleController* controller = nullptr;
    Rigidbody* body = nullptr;
    Warnings* hub = nullptr;
};

// Follows the hold in time: entry freezes the car at once, 2.9 seconds later it is still frozen,
// and at 2.9 + 0.15 = 3.05 seconds it is free. The two waits bracket the three-second mark without
// depending on the exact frame of the release.
TEST_F(Checkups, CheckupHoldsTheCarAtTheStopPointUntilTheSpawnerReleasesItThreeSecondsLater) {
    ASSERT_TRUE(controller->engineRunning());
    GameObject& zoneObject = GameObject::Create("Checkup");
    zoneObject.transform().SetPosition({30, 0, 60});
    auto& zone = zoneObject.AddComponent<CheckupScript>();
    zone.KartCam = GameObject::Find("KartCamera");
    zone.KartCanvas = GameObject::Find("KartCanvas");
    zone.CameraToShow = MakeHidden("PoliceCamera");
    zone.ObjectToShow = MakeHidden("Officer");
    zone.ObjectToHide = &GameObject::Create("Traffic");
    // ObjectToHide1 left empty.

    GameObject& stranger = GameObject::Create("Stranger");
    Enter(zone, stranger); // not the player's car
    EXPECT_TRUE(zoneObject.activeSelf());

    // Motion and inputs start away from zero, so the zeros expected after entry can only come from
    // the checkup itself.
    body->SetVelocity({0, 0, 20});
    body->SetAngularVelocity({0, 1, 0});
    controller->throttleInput = 1;
    controller->steerInput = -0.5f;
    Enter(zone, *car);

    // The stop point is taken from the zone's own position: x and z are those of the zone at (30,
    // 0, 60), and the height is 0.7 above it.
    const Vector3 held{30, 0.7f, 60};
    EXPECT_EQ(body->velocity(), Vector3::zero());
    EXPECT_EQ(body->angularVelocity(), Vector3::zero());
    EXPECT_EQ(controller->throttleInput, 0);
    EXPECT_EQ(controller->brakeInput, 0);
    EXPECT_EQ(controller->steerInput, 0);
    EXPECT_EQ(controller->handbrakeInput, 1);
    EXPECT_FALSE(controller->engineRunning());
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_LT(Vector3::Distance(car->transform().position(), held), 1e-4f);
    EXPECT_FALSE(zone.KartCam->activeSelf());
    EXPECT_FALSE(zone.KartCanvas->activeSelf());
    EXPECT_TRUE(zone.CameraToShow->activeSelf());
    EXPECT_TRUE(zone.ObjectToShow->activeSelf());
    EXPECT_FALSE(zone.ObjectToHide->activeSelf());
    EXPECT_FALSE(zoneObject.activeSelf()); // each checkup acts once

    StepFor(world.engine, 2.9);
    EXPECT_LT(Vector3::Distance(car->transform().position(), held), 1e-3f) << "frozen while held";
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);

    StepFor(world.engine, 0.15);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
    EXPECT_FALSE(body->isKinematic);
    // The expected height is 0.7 + 1 = 1.7. The tolerance is wider than for x because the body has
    // been free to move vertically for a few frames since the release.
    EXPECT_NEAR(car->transform().position().y, held.y + 1, 0.05f); // lifted by the spawner, then free
    EXPECT_NEAR(car->transform().position().x, held.x, 1e-3f);
}

// The initialisers below fill name, withCanvasShow, withRestartEngine and fogInLevel in that
// order; the friend function takes no slot. PrintTo makes a failing case show its name instead of
// raw bytes.
struct CutSceneEnd {
    const char* name;
    friend void PrintTo(const CutSceneEnd& c, std::ostream* os) { *os << c.name; }
    bool withCanvasShow;
    bool withRestartEngine;
    bool fogInLevel;
};

class CutSceneEnds : public Checkups, public ::testing::WithParamInterface<CutSceneEnd> {};

TEST_P(CutSceneEnds, HandTheViewBackToTheCarCamera) {
    const CutSceneEnd& end = GetParam();
    GameObject* canvas = GameObject::Find("KartCanvas");
    // The controls are hidden and the engine stopped beforehand, so finding either one on
    // afterwards shows that its flag took effect, and finding it off shows that a false flag left
    // it alone.
    canvas->SetActive(false);
    controller->KillEngine();
    if (!end.fogInLevel) GameObject::Find("Height Fog Global")->SetActive(false);

    GameObject* carCamera = MakeHidden("CarCamera");
    // The camera component sits on a child of the hidden car camera, not on the object given to
    // the script, so the fog can receive it only if the script searches below that object.
    auto& eye = GameObject::Create("Eye", &carCamera->transform()).AddComponent<Camera>();
    GameObject& cutScene = GameObject::Create("PoliceCamera");
    auto& finish = cutScene.AddComponent<OnCameraAnimFinish>();
    finish.CarCameraAnim = carCamera;
    finish.KartCanvas = canvas;
    finish.withCanvasShow = end.withCanvasShow;
    finish.withRestartEngine = end.withRestartEngine;
    finish.ObjToHide = &GameObject::Create("Officer");
    // ObjToHide1 left empty.

    finish.FinishCameraAnim();
    EXPECT_TRUE(carCamera->activeSelf());
    EXPECT_EQ(canvas->activeSelf(), end.withCanvasShow);
    EXPECT_EQ(controller->engineRunning(), end.withRestartEngine); // at once, no start-up delay
    EXPECT_FALSE(finish.ObjToHide->activeSelf());
    EXPECT_FALSE(cutScene.activeSelf());
    // Passing true includes inactive objects, which lets the lookup still find the fog that was
    // switched off above. In that case its camera must not have become the new eye.
    EXPECT_EQ(GameObject::FindObjectOfType<HeightFog>(true)->camera == &eye, end.fogInLevel);
}

// The last argument turns each case's name into the test's suffix. GoogleTest needs these names to
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Checkups, CutSceneEnds,
                         ::testing::Values(CutSceneEnd{"ShowsTheControlsAndRestartsTheEngine", true, true,
                                                       true},
                                           CutSceneEnd{"ControlsStayHidden", false, true, true},
                                           CutSceneEnd{"EngineStaysOff", true, false, true},
                                           CutSceneEnd{"LevelWithoutFog", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A police checkup set-up: the stop point, the zone behind it and the cut-scene's closing step.
struct PoliceCheckup : Checkups {
    PoliceCheckup() {
        parent = &GameObject::Create("PoliceCheckup");
        stopPoint = &GameObject::Create("StopPoint", &parent->transform()).AddComponent<CheckupScript>();
        drivePast = &MakeZone("DrivePast", "PolicePassedDetector", Json::object(), &parent->transform());
        drivePast->paired = parent;
        closing = &MakeZone("PoliceScene", "PoliceCheckupWarning", Json::object(), &parent->transform());
        closing->paired = &drivePast->gameObject();
    }
    GameObject* parent = nullptr;
    CheckupScript* stopPoint = nullptr;
    RuleZone* drivePast = nullptr;
    RuleZone* closing = nullptr;
};

TEST_F(PoliceCheckup, DrivingPastCountsOneFailureAndSwitchesTheWholeCheckupOff) {
    Enter(*drivePast, GameObject::Create("Traffic"));
    EXPECT_EQ(hub->warningsNbr, 0);

    Enter(*drivePast, *car);
    EXPECT_EQ(hub->warningsNbr, 1);
    EXPECT_TRUE(hub->Popup("police", Verdict::Failure)->activeSelf());
    EXPECT_FALSE(parent->activeSelf());
    Enter(*drivePast, *car);
    Enter(*stopPoint, *car); // nothing of the checkup fires any more
    EXPECT_EQ(hub->warningsNbr, 1);
    EXPECT_TRUE(controller->engineRunning());
    EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
}

TEST_F(PoliceCheckup, ClosingTheCheckupPassesItAndTheDrivePastZoneNoLongerCounts) {
    CallByName(*closing, "ShowWarningAndEndPoliceCheckup");
    EXPECT_TRUE(hub->Popup("police", Verdict::Pass)->activeSelf());
    EXPECT_FALSE(drivePast->gameObject().activeSelf());
    EXPECT_TRUE(closing->gameObject().activeSelf());
    Enter(*drivePast, *car);
    EXPECT_EQ(hub->warningsNbr, 0);
    EXPECT_FALSE(hub->Popup("police", Verdict::Failure)->activeSelf());
}

TEST_F(PoliceCheckup, CutSceneMomentOfPassingShowsThePassPopup) {
    auto& finish = GameObject::Create("PoliceCamera").AddComponent<OnCameraAnimFinish>();
    finish.Passpolice();
    EXPECT_TRUE(hub->Popup("police", Verdict::Pass)->activeSelf());
    EXPECT_TRUE(finish.gameObject().activeSelf());
    EXPECT_EQ(hub->warningsNbr, 0);
}

TEST_F(Checkups, RailroadApproachStartsTheTrainAndTheBarriersOnce) {
    // Gives an object a ten-second clip with its animator disabled, so nothing plays until the
    // approach zone enables it. At ten seconds the clip is still far from its end when the car
    // enters again.
    auto movingAnimator = [](GameObject& object) {
        auto& animator = object.AddComponent<Animator>();
        animator.AddClip(
            AnimationClip::Builder("Go").Position("", {{0, {0, 0, 0}}, {10, {0, 0, 100}}}).Build());
        animator.SetEnabled(false);
        return &animator;
    };
    GameObject* train = MakeHidden("Train");
    Animator* trainRun = movingAnimator(*train);
    GameObject& barrier = GameObject::Create("Barrier");
    Animator* barrierDrop = movingAnimator(barrier);
    auto& approach = GameObject::Create("Approach").AddComponent<RailroadCheckup>();
    approach.Train = train;
    approach.Barrier = &barrier;
    // Barrier1 left empty.

    Enter(approach, *car);
    EXPECT_TRUE(train->activeSelf());
    EXPECT_TRUE(trainRun->enabled());
    EXPECT_TRUE(barrierDrop->enabled());
    EXPECT_TRUE(approach.gameObject().activeSelf());
    StepFor(world.engine, 1.0);
    const double played = trainRun->time();
    ASSERT_GT(played, 0.9);

    Enter(approach, *car); // again: the train keeps going from where it is
    // One frame is enough to tell continuing from restarting: a restarted clip would stand near
    // 1/60 of a second, far below the 0.9 or more already played.
    world.engine.Step(1.0f / 60);
    EXPECT_GT(trainRun->time(), played);
    EXPECT_TRUE(trainRun->isPlaying());
}

struct Crossing {
    const char* name;
    friend void PrintTo(const Crossing& c, std::ostream* os) { *os << c.name; }
    // The failure zone switches the pass zone off (the level made it its RailRoadDetector).
    bool failureSwitchesPassOff;
};

class RailroadCrossing : public Checkups, public ::testing::WithParamInterface<Crossing> {};

TEST_P(RailroadCrossing, FailureThenPassZone) {
    auto& failure = MakeZone("OnTheTracks", "RailroadFailDetector");
    auto& pass = MakeZone("Crossed", "RailroadPassedDetector");
    GameObject& otherDetector = GameObject::Create("OtherDetector");
    failure.paired = GetParam().failureSwitchesPassOff ? &pass.gameObject() : &otherDetector;

    Enter(failure, *car);
    Enter(failure, *car);
    EXPECT_EQ(hub->warningsNbr, 1);
    EXPECT_TRUE(hub->Popup("railroad", Verdict::Failure)->activeSelf());
    EXPECT_FALSE(failure.gameObject().activeSelf());
    EXPECT_FALSE(failure.paired->activeSelf());

    Enter(pass, *car);
    EXPECT_EQ(hub->Popup("railroad", Verdict::Pass)->activeSelf(), !GetParam().failureSwitchesPassOff);
    EXPECT_FALSE(pass.gameObject().activeSelf());
    EXPECT_EQ(hub->warningsNbr, 1);
}

INSTANTIATE_TEST_SUITE_P(Checkups, RailroadCrossing,
                         ::testing::Values(Crossing{"PassZoneStillShowsItsPopup", false},
                                           Crossing{"PassZoneSwitchedOffByTheLevel", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Checkups, RailroadPassAloneCountsNothing) {
    auto& pass = MakeZone("Crossed", "RailroadPassedDetector");
    Enter(pass, GameObject::Create("Traffic"));
    EXPECT_TRUE(pass.gameObject().activeSelf());
    Enter(pass, *car);
    EXPECT_TRUE(hub->Popup("railroad", Verdict::Pass)->activeSelf());
    EXPECT_EQ(hub->warningsNbr, 0);
}

} // namespace

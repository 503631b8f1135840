#include "Platform/Physics/Physics.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/WaypointFollower.h"
#include "Platform/Resources.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Tests/Platform/PhysicsSupport.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>

namespace rw::test {
namespace {

constexpr float Step = 0.02f;

// A car-like body: the root carries the body and the tag, the collider sits on a child.
GameObject& MakeCarBody(Vector3 position) {
    GameObject& car = GameObject::Create("Car");
    car.tag = "PlayerCar";
    car.transform().SetLocalPosition(position);
    auto& body = car.AddComponent<Rigidbody>();
    body.mass = 1000;
    body.useGravity = false;
    GameObject& shell = GameObject::Create("Shell", &car.transform());
    shell.transform().SetLocalPosition({0, 0.5f, 0});
    shell.AddComponent<BoxCollider>().size = {2, 1, 4};
    return car;
}

TEST(PhysicsTest, DynamicBodyFallsAndComesToRestOnTheGround) {
    World world;
    MakeGround();
    GameObject& box = MakeBox("Box", {0, 5, 0}, Vector3::one(), 10);
    StepFor(world.engine, 3, Step);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(box.GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
}

// How the body is moved through the zone.
struct Mover {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
    // instead of the raw bytes of the struct.
    friend void PrintTo(const Mover& c, std::ostream* os) { *os << c.name; }
    bool kinematic;
};

class TriggerPassage : public ::testing::TestWithParam<Mover> {};

// The car's collider is on a child, yet the zone must be told of the root, with the root's tag.
// Whole lists are compared, so a repeated enter or exit fails too.
TEST_P(TriggerPassage, ZoneAndBodyHearEnterStayExitWithEachOthersRoot) {
    World world;
    GameObject& zone = MakeBox("Zone", {0, 0, 10}, {6, 4, 2}, 0, true);
    auto zoneLog = Listen(zone);
    GameObject& car = MakeCarBody({0, 0, 0});
    auto carLog = Listen(car);
    auto& body = *car.GetComponent<Rigidbody>();
    body.SetKinematic(GetParam().kinematic);
    // 10 m/s for 2 s: in at about 0.7 s, out at about 1.3 s.
    for (int i = 0; i < 100; ++i) {
        // Both branches make 10 m/s. MovePosition advances 10 * 0.02 = 0.2 m per step from where
        // the last step left the car; the dynamic body gets its velocity again before each step,
        // which keeps the speed constant.
        if (GetParam().kinematic)
            body.MovePosition(car.transform().position() + Vector3{0, 0, 10 * Step});
        else
            body.SetVelocity({0, 0, 10});
        world.engine.Step(Step);
    }
    // The zone covers z 9 to 11 and the car reaches 2 m either way from its root. It enters with
    // the root at 7, after 0.7 s, and leaves with it at 13, after 1.3 s.
    EXPECT_EQ(zoneLog->Changes(), (std::vector<std::string>{"enter Car PlayerCar", "exit Car PlayerCar"}));
    EXPECT_EQ(carLog->Changes(), (std::vector<std::string>{"enter Zone Untagged", "exit Zone Untagged"}));
    // About 0.6 s inside, at 50 steps a second.
    EXPECT_GT(zoneLog->Count("stay"), 20u);
    // 0.6 s times 50 is 30 stays; the bounds leave room for contact being noticed a few steps
    // early or late.
    EXPECT_LT(zoneLog->Count("stay"), 40u);
}

INSTANTIATE_TEST_SUITE_P(PhysicsTest, TriggerPassage,
                         ::testing::Values(Mover{"Dynamic", false}, Mover{"KinematicMovePosition", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Something happens to the car sitting in the zone, or to the zone.
struct Interruption {
    const char* name;
    friend void PrintTo(const Interruption& c, std::ostream* os) { *os << c.name; }
    std::function<void(GameObject& car, GameObject& zone)> act;
    // Undone after the exit, if the case has an undo: the car is back inside.
    std::function<void(GameObject& car, GameObject& zone)> undo;
};

class TriggerInterrupted : public ::testing::TestWithParam<Interruption> {};

// An exit must be reported although the car never drives across the zone's edge: an object is
// destroyed, switched off or jumps away. Even the log of a destroyed or inactive object has to
// show it.
TEST_P(TriggerInterrupted, ReportsExitToBothSidesAndAFreshEnterOnReturn) {
    World world;
    GameObject& zone = MakeBox("Zone", {0, 0, 0}, {10, 4, 10}, 0, true);
    auto zoneLog = Listen(zone);
    GameObject& car = MakeCarBody({0, 0, 0});
    auto carLog = Listen(car);
    StepFor(world.engine, 0.1, Step);
    ASSERT_EQ(zoneLog->Changes(), std::vector<std::string>{"enter Car PlayerCar"});

    GetParam().act(car, zone);
    StepFor(world.engine, 0.1, Step);
    EXPECT_EQ(zoneLog->Changes(), (std::vector<std::string>{"enter Car PlayerCar", "exit Car PlayerCar"}));
    EXPECT_EQ(carLog->Changes(), (std::vector<std::string>{"enter Zone Untagged", "exit Zone Untagged"}));
    // An empty function means that the case has no way back, as with the two destroyed objects.
    if (!GetParam().undo) return;
    const std::size_t staysBefore = zoneLog->Count("stay");
    GetParam().undo(car, zone);
    StepFor(world.engine, 0.1, Step);
    EXPECT_EQ(zoneLog->Changes(),
              (std::vector<std::string>{"enter Car PlayerCar", "exit Car PlayerCar", "enter Car PlayerCar"}));
    EXPECT_GT(zoneLog->Count("stay"), staysBefore);
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsTest, TriggerInterrupted,
    ::testing::Values(
        Interruption{"CarDestroyed", [](GameObject& car, GameObject&) { GameObject::Destroy(&car); },
                     nullptr},
        Interruption{"ZoneDestroyed", [](GameObject&, GameObject& zone) { GameObject::Destroy(&zone); },
                     nullptr},
        Interruption{"CarDeactivated", [](GameObject& car, GameObject&) { car.SetActive(false); },
                     [](GameObject& car, GameObject&) { car.SetActive(true); }},
        Interruption{"ZoneDeactivated", [](GameObject&, GameObject& zone) { zone.SetActive(false); },
                     [](GameObject&, GameObject& zone) { zone.SetActive(true); }},
        Interruption{
            "CarColliderObjectDeactivated",
            [](GameObject& car, GameObject&) { car.transform().GetChild(0)->gameObject().SetActive(false); },
            [](GameObject& car, GameObject&) { car.transform().GetChild(0)->gameObject().SetActive(true); }},
        Interruption{"CarTeleportedAway",
                     [](GameObject& car, GameObject&) {
                         car.transform().SetLocalPosition({50, 0, 0});
                     },
                     [](GameObject& car, GameObject&) {
                         car.transform().SetLocalPosition({0, 0, 0});
                     }},
        Interruption{"ZoneMovedAway",
                     [](GameObject&, GameObject& zone) {
                         zone.transform().SetLocalPosition({50, 0, 0});
                     },
                     [](GameObject&, GameObject& zone) {
                         zone.transform().SetLocalPosition({0, 0, 0});
                     }},
        Interruption{"ZoneCarriedAwayByItsHolder",
                     [](GameObject&, GameObject& zone) {
                         Transform& holder = GameObject::Create("Holder").transform();
                         zone.transform().SetParent(&holder);
                         holder.SetLocalPosition({50, 0, 0});
                     },
                     [](GameObject&, GameObject& zone) {
                         zone.transform().parent()->SetLocalPosition({0, 0, 0});
                     }},
        Interruption{"ZoneHungElsewhere",
                     [](GameObject&, GameObject& zone) {
                         Transform& holder = GameObject::Create("Holder").transform();
                         holder.SetLocalPosition({50, 0, 0});
                         zone.transform().SetParent(&holder, false);
                     },
                     [](GameObject&, GameObject& zone) { zone.transform().SetParent(nullptr, false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The car starts 3 m up, lands and then rests for the remainder of the run. The complete event
// lists are compared, so the resting contact must add nothing after the first report.
TEST(PhysicsTest, SolidContactReportsOneCollisionEnterToEachSide) {
    World world;
    GameObject& ground = MakeGround();
    auto groundLog = Listen(ground);
    GameObject& car = MakeCarBody({0, 3, 0});
    car.GetComponent<Rigidbody>()->useGravity = true;
    auto carLog = Listen(car);
    StepFor(world.engine, 2, Step);
    EXPECT_EQ(groundLog->events, std::vector<std::string>{"collision Car PlayerCar"});
    EXPECT_EQ(carLog->events, std::vector<std::string>{"collision Ground Untagged"});
}

struct Stop {
    const char* name;
    friend void PrintTo(const Stop& c, std::ostream* os) { *os << c.name; }
    std::function<void(Rigidbody&)> apply;
};

class StoppingABody : public ::testing::TestWithParam<Stop> {};

// The body is falling, drifting and turning when it is stopped, and a further second must not
// shift it. Position is compared exactly; the rotation gets a tolerance because an angle computed
// from two quaternions can come out slightly above zero.
TEST_P(StoppingABody, HoldsItWhereItWas) {
    World world;
    GameObject& box = MakeBox("Box", {0, 10, 0}, Vector3::one(), 5);
    auto& body = *box.GetComponent<Rigidbody>();
    body.SetVelocity({3, 0, 0});
    body.SetAngularVelocity({0, 2, 0});
    StepFor(world.engine, 0.2, Step);
    GetParam().apply(body);
    const Vector3 held = box.transform().position();
    const Quaternion heldRotation = box.transform().rotation();
    StepFor(world.engine, 1, Step);
    EXPECT_EQ(box.transform().position(), held);
    EXPECT_LT(Quaternion::Angle(box.transform().rotation(), heldRotation), 1e-3f);
    EXPECT_EQ(body.velocity(), Vector3::zero());
}

INSTANTIATE_TEST_SUITE_P(PhysicsTest, StoppingABody,
                         ::testing::Values(Stop{"Kinematic", [](Rigidbody& b) { b.SetKinematic(true); }},
                                           Stop{"FreezeAll",
                                                [](Rigidbody& b) {
                                                    b.SetConstraints(RigidbodyConstraints::FreezeAll);
                                                }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsTest, FrozenAxesStayWhileTheOthersMove) {
    World world;
    GameObject& box = MakeBox("Box", {0, 10, 0}, Vector3::one(), 5);
    auto& body = *box.GetComponent<Rigidbody>();
    body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    body.SetVelocity({3, 0, 0});
    StepFor(world.engine, 1, Step);
    EXPECT_EQ(box.transform().position().y, 10);
    EXPECT_NEAR(box.transform().position().x, 3, 0.05f);
}

// The wall's near face is at z = 10 - 0.5 = 9.5. The car's root is at z = 20 and y = -0.5, which
// puts the shell's centre at y = 0 and its near face at 18, so both lie in the path of the casts.
TEST(PhysicsTest, CastsMeetTheNearestColliderOnTheMaskedLayers) {
    World world;
    GameObject& wall = MakeBox("Wall", {0, 0, 10}, {4, 4, 1});
    wall.layer = 3;
    GameObject& car = MakeCarBody({0, -0.5f, 20});
    car.transform().GetChild(0)->gameObject().layer = 5;

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider, wall.GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    // A sphere cast measures how far the centre travels: 9.5 less the radius 0.5 is 9.0, while the
    // touch point is on the face itself. For the car it is 18 - 0.5 = 17.5.
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f);
    EXPECT_NEAR(hit.point.z, 9.5f, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);

    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::forward(), hit, 100, LayerBit(5)));
    EXPECT_EQ(hit.rigidbody, car.GetComponent<Rigidbody>());
    EXPECT_EQ(hit.transform(), &car.transform());
    EXPECT_NEAR(hit.distance, 17.5f, 0.01f);
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::forward(), hit, 8));

    // A ray has no radius, so it measures the full 9.5 and 18 to the faces. Nothing is on layer 4,
    // so the last ray finds nothing although both objects are in its way.
    ASSERT_TRUE(Physics::Raycast({1, 0, 0}, Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({0.5f, 0, 0}, Vector3::forward(), hit, 100, LayerBit(5)));
    EXPECT_NEAR(hit.distance, 18.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100, LayerBit(4)));
}

TEST(PhysicsTest, QueriesSkipTriggersWhenTold) {
    World world;
    MakeBox("Zone", {0, 0, 5}, {4, 4, 1}, 0, true);
    GameObject& wall = MakeBox("Wall", {0, 0, 10}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Zone");
    Physics::queriesHitTriggers = false;
    // The result is kept and the flag restored before anything is asserted. A fatal check in
    // between would leave the function early, with triggers still ignored in the tests that
    // follow.
    const bool found = Physics::Raycast({0, 0, 0}, Vector3::forward(), hit);
    Physics::queriesHitTriggers = true;
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider, wall.GetComponent<BoxCollider>());
}

TEST(PhysicsTest, WaypointFollowerDrivesAKinematicBodyAlongItsPathFacingAhead) {
    World world;
    GameObject& a = GameObject::Create("A");
    a.transform().SetLocalPosition({0, 0, 10});
    GameObject& b = GameObject::Create("B");
    b.transform().SetLocalPosition({10, 0, 10});
    GameObject& traffic = MakeBox("Traffic", {0, 0, 0}, {2, 1, 4}, 1000);
    traffic.GetComponent<Rigidbody>()->isKinematic = true;
    auto& follower = traffic.AddComponent<WaypointFollower>();
    follower.waypoints = {&a.transform(), &b.transform()};
    follower.movementSpeed = 10;
    follower.loops = false;

    StepFor(world.engine, 0.5, Step);
    EXPECT_NEAR(traffic.transform().position().z, 5, 1e-3f);
    EXPECT_NEAR(traffic.transform().forward().z, 1, 1e-4f);
    EXPECT_NEAR(traffic.GetComponent<Rigidbody>()->velocity().z, 10, 0.01f);
    StepFor(world.engine, 1, Step);
    EXPECT_NEAR(traffic.transform().position().x, 5, 1e-3f);
    EXPECT_NEAR(traffic.transform().forward().x, 1, 1e-4f);
    StepFor(world.engine, 1, Step);
    EXPECT_TRUE(follower.finished());
    EXPECT_EQ(traffic.transform().position(), b.transform().position());
}

// Bodies tumbling onto each other and the ground beside a car driving in circles: any difference
// between runs shows in the bits.
std::vector<Vector3> TumbleAndRecord() {
    World world(GameContent());
    MakeGround();
    GameObject* car = Resources::Instantiate("car15");
    car->transform().SetLocalPosition({15, 0, 0});
    auto* vehicle = car->GetComponent<VehicleController>();
    vehicle->SetCanControl(true);
    vehicle->StartEngine(true);
    vehicle->throttleInput = 1;
    vehicle->steerInput = 0.6f;
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 12; ++i) {
        GameObject& box =
            MakeBox("Box" + std::to_string(i), {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * i, 0},
                    {1, 1, 1}, 2.0f + i);
        box.transform().SetEulerAngles({7.0f * i, 11.0f * i, 0});
        boxes.push_back(&box);
    }
    Listen(MakeBox("Zone", {0, 2, 0}, {3, 3, 3}, 0, true));
    StepFor(world.engine, 4, 1.0f / 60.0f);
    std::vector<Vector3> positions;
    for (GameObject* box : boxes) positions.push_back(box->transform().position());
    positions.push_back(car->transform().position());
    return positions;
}

TEST(PhysicsTest, TheSameSceneStepsToBitIdenticalPositions) {
    const std::vector<Vector3> first = TumbleAndRecord();
    const std::vector<Vector3> second = TumbleAndRecord();
    ASSERT_EQ(first.size(), second.size());
    // Bytes are compared rather than values: == would let 0 and -0 pass as equal, and a tolerance
    // would hide small drift between runs.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vector3)), 0);
    // Things did move: the boxes fell into a pile, the car drove off.
    EXPECT_LT(first[11].y, 12);
    EXPECT_GT(Vector3::Distance(first.back(), {15, 0, 0}), 10);
}

} // namespace
} // namespace rw::test

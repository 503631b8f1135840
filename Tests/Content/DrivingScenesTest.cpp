// The generated driving scenes played in the engine: what a player meets in them.

#include "Platform/Animation/Animator.h"
#include "Platform/Debug.h"
#include "Platform/Driving/DrivingRoute.h"
#include "Platform/Driving/ScriptedDriver.h"
#include "Platform/GameObject.h"
#include "Platform/Models/ModelFile.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Physics.h"
#include "Platform/PrefsStore.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/SceneLoader.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Platform/Vehicle/WheelCollider.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Flow/SpawnLevel.h"
#include "Scripts/Rules/Warnings.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

using namespace rw;
using namespace rw::test;

namespace {

struct DrivingScenesTest : ::testing::Test {
    void Open(const std::string& scene, int mode) {
        PrefsStore::SetInt("GameplayType", mode);
        world.engine.scenes().LoadScene(scene);
        world.engine.scenes().FrameEnd();
        ASSERT_EQ(world.engine.scenes().activeScene(), scene);
    }
    void Drive(DrivingStyle style) {
        auto& driver = GameObject::Create("Autopilot").AddComponent<ScriptedDriver>();
        driver.route = GameObject::FindObjectOfType<DrivingRoute>();
        ASSERT_NE(driver.route, nullptr);
        driver.style = style;
    }
    static GameObject* Car() { return SpawnLevel::instance ? SpawnLevel::instance->carContainer() : nullptr; }
    static GameObject* FindIncludingInactive(const std::string& name) {
        for (const auto& o : Engine::Current().objects())
            if (o->name == name && !o->isDestroyed()) return o.get();
        return nullptr;
    }

    World world{GameContent()};
};

// The popups of the test track's rules that a drive shows at least once.
std::set<std::string> PopupsShownOnTheTestTrack(DrivingScenesTest& test, DrivingStyle style) {
    static const char* const popups[] = {"SeatBeltWarning",
                                         "SeatBeltSuccessPopup",
                                         "SignalLeftPopupFailed",
                                         "SignalLeftPopupComplete",
                                         "SlowDownFailed",
                                         "SlowDownComplete",
                                         "LightsFailed",
                                         "LightsOnPopupPassed",
                                         "StopPopupFailed",
                                         "StopPopupComplete",
                                         "TrafficPopupFailed",
                                         "TrafficPopupComplete",
                                         "CrosswalkPopupFailed",
                                         "CrosswalkPopupComplete",
                                         "ConstructionPopupFailed",
                                         "ConstructionPopupComplete",
                                         "PoliceCheckupFailed",
                                         "PoliceCheckupPopupComplete",
                                         "RailroadCheckupFailed",
                                         "RailroadCheckupPopupComplete",
                                         "RockPopupFailed"};
    PrefsStore::SetInt("currentSelectedCar", 15);
    test.Open("RuleTrack", GameplayType::Lessons);
    test.Drive(style);
    std::map<std::string, GameObject*> watched;
    for (const char* name : popups) watched[name] = DrivingScenesTest::FindIncludingInactive(name);
    std::set<std::string> shown;
    for (int frame = 0;
         frame < 200 * 60 && !(LevelFinish::instance && LevelFinish::instance->levelFinishedShown());
         ++frame) {
        test.world.engine.Step(1.0f / 60.0f);
        for (const auto& [name, popup] : watched)
            if (popup && popup->activeInHierarchy()) shown.insert(name);
    }
    EXPECT_TRUE(LevelFinish::instance && LevelFinish::instance->levelFinishedShown()) << "reaches the finish";
    return shown;
}

// Every rule placed on the test track judges the car where it drives: a careful drive passes each,
// a reckless one fails each, and the count of failures is the number of rules failed.
TEST_F(DrivingScenesTest, TestTrackFailsEveryRuleOfARecklessDrive) {
    const std::set<std::string> failed = PopupsShownOnTheTestTrack(*this, DrivingStyle::Reckless);
    const std::set<std::string> expected{
        "SeatBeltWarning",     "SignalLeftPopupFailed", "SlowDownFailed",       "LightsFailed",
        "StopPopupFailed",     "TrafficPopupFailed",    "CrosswalkPopupFailed", "ConstructionPopupFailed",
        "PoliceCheckupFailed", "RailroadCheckupFailed", "RockPopupFailed"};
    for (const std::string& popup : expected) EXPECT_TRUE(failed.contains(popup)) << popup << " not shown";
    ASSERT_NE(Warnings::instance, nullptr);
    EXPECT_EQ(Warnings::instance->warningsNbr, static_cast<int>(expected.size()));
}

TEST_F(DrivingScenesTest, TestTrackPassesEveryRuleOfACarefulDrive) {
    const std::set<std::string> shown = PopupsShownOnTheTestTrack(*this, DrivingStyle::Good);
    for (const char* popup :
         {"SeatBeltSuccessPopup", "SignalLeftPopupComplete", "SlowDownComplete", "StopPopupComplete",
          "TrafficPopupComplete", "CrosswalkPopupComplete", "ConstructionPopupComplete",
          "PoliceCheckupPopupComplete", "RailroadCheckupPopupComplete"})
        EXPECT_TRUE(shown.contains(popup)) << popup << " not shown";
    ASSERT_NE(Warnings::instance, nullptr);
    EXPECT_EQ(Warnings::instance->warningsNbr, 0);
}

struct SceneInMode {
    const char* scene;
    int mode;
    friend void PrintTo(const SceneInMode& c, std::ostream* os) { *os << c.scene; }
};

class PutBack : public DrivingScenesTest, public ::testing::WithParamInterface<SceneInMode> {};

// A car that leaves the play area is put back at the start behind a black screen, which clears again.
TEST_P(PutBack, FadesToBlackAndClearsAgain) {
    PrefsStore::SetInt("currentSelectedCar", 15);
    Open(GetParam().scene, GetParam().mode);
    StepFor(world.engine, 4.0); // past a lesson's intro
    GameObject* edge = GameObject::Find("Edge1");
    GameObject* black = FindIncludingInactive("BlackImage");
    ASSERT_TRUE(edge && black && Car());
    const Vector3 start = Car()->transform().position();
    Car()->transform().SetPosition(edge->transform().position());
    StepFor(world.engine, 1.0);
    ASSERT_TRUE(black->activeInHierarchy());
    EXPECT_GT(black->GetComponent<Image>()->color.a, 0.95f) << "black while the car is moved";
    StepFor(world.engine, 1.0);
    EXPECT_FALSE(black->activeInHierarchy()) << "the screen is clear 2 s after the put-back began";
    EXPECT_LT(Vector3::Distance(Car()->transform().position(), start), 3.0f);
    // A second put-back fades the same way.
    Car()->transform().SetPosition(edge->transform().position());
    StepFor(world.engine, 1.0);
    EXPECT_TRUE(black->activeInHierarchy());
    StepFor(world.engine, 1.0);
    EXPECT_FALSE(black->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(DrivingScenesTest, PutBack,
                         ::testing::Values(SceneInMode{"Level1", GameplayType::Lessons},
                                           SceneInMode{"GameScene", GameplayType::FreeRide},
                                           SceneInMode{"MegaRampScene", GameplayType::MegaRamp},
                                           SceneInMode{"BreakGameScene", GameplayType::BreakMode},
                                           SceneInMode{"ParkingScene", GameplayType::Parking}),
                         [](const auto& info) { return std::string(info.param.scene); });

struct Wreck {
    const char* how;
    bool onItsRoof; // else held fast with the accelerator down
    friend void PrintTo(const Wreck& c, std::ostream* os) { *os << c.how; }
};

class WreckedCar : public DrivingScenesTest, public ::testing::WithParamInterface<Wreck> {};

// A lesson's car left on its roof, or held fast against a wall with the accelerator down, is put back at the
// start behind the black screen a few seconds later, as at the edge of the play area.
TEST_P(WreckedCar, IsPutBackAtTheStart) {
    PrefsStore::SetInt("currentSelectedCar", 15);
    Open("Level1", GameplayType::Lessons);
    StepFor(world.engine, 4.0); // past the intro
    ASSERT_NE(Car(), nullptr);
    const Vector3 start = Car()->transform().position();
    auto* car = Car()->GetComponent<VehicleController>();
    car->externalController = true;
    if (GetParam().onItsRoof) {
        Car()->transform().SetPosition(start + Vector3{0, 2, 30});
        Car()->transform().SetRotation(Quaternion::Euler(0, 0, 180));
    } else {
        // Nose to a wall.
        auto& wall = GameObject::Create("Wall").AddComponent<BoxCollider>();
        wall.size = {10, 3, 1};
        wall.transform().SetPosition(start + Car()->transform().forward() * 3.2f);
        car->throttleInput = 1;
    }
    StepFor(world.engine, 2.0);
    EXPECT_FALSE(SpawnLevel::instance->repositioningCar) << "not before it has been stuck a while";
    bool putBack = false;
    for (int frame = 0; frame < 3 * 60 && !putBack; ++frame) {
        world.engine.Step(1.0f / 60.0f);
        putBack = SpawnLevel::instance->repositioningCar;
    }
    ASSERT_TRUE(putBack);
    car->throttleInput = 0;
    StepFor(world.engine, 1.5);
    EXPECT_LT(Vector3::Distance(Car()->transform().position(), start), 3.0f);
    EXPECT_GT(Car()->transform().up().y, 0.9f);
}

INSTANTIATE_TEST_SUITE_P(DrivingScenesTest, WreckedCar,
                         ::testing::Values(Wreck{"OnItsRoof", true}, Wreck{"HeldFast", false}),
                         [](const auto& info) { return std::string(info.param.how); });

struct StuntLevelCase {
    const char* scene;
    int mode;
    int level;
    int car;
    friend void PrintTo(const StuntLevelCase& c, std::ostream* os) {
        *os << c.scene << c.level << " in car " << c.car;
    }
};

// Every level of the three stunt modes, and one past the last of each (every level finished), which
// plays the last, in the first-run car and in the cheapest car of the catalogue; and in three more that
// drive least alike (the heaviest, the longest, the fastest), the first loop, the first landing ramp, the
// first course of two jumps and the last level of each mode.
std::vector<StuntLevelCase> EveryStuntLevel() {
    constexpr int FirstRunCar = 15, Cheapest = 0;
    std::vector<StuntLevelCase> levels;
    for (const auto& [scene, mode, count] : {std::tuple{"MegaRampScene", GameplayType::MegaRamp, 40},
                                             std::tuple{"BreakGameScene", GameplayType::BreakMode, 15},
                                             std::tuple{"ParkingScene", GameplayType::Parking, 15}})
        for (int level = 1; level <= count + 1; ++level)
            for (const int car : {FirstRunCar, Cheapest}) levels.push_back({scene, mode, level, car});
    for (const int car : {10, 18, 12}) {
        for (const int level : {5, 9, 25, 40})
            levels.push_back({"MegaRampScene", GameplayType::MegaRamp, level, car});
        levels.push_back({"BreakGameScene", GameplayType::BreakMode, 15, car});
        levels.push_back({"ParkingScene", GameplayType::Parking, 15, car});
    }
    return levels;
}

class StuntLevel : public DrivingScenesTest, public ::testing::WithParamInterface<StuntLevelCase> {};

// A stunt level shows its first gate and its goal's hint once it starts, and a careful drive passes
// every gate and finishes it without ever being put back at the start: the finish popup, three stars
// stored, the mode's progress advanced.
TEST_P(StuntLevel, CarefulDriveFinishesIt) {
    const auto [scene, mode, level, car] = GetParam();
    PrefsStore::SetInt("currentSelectedCar", car);
    PrefsStore::SetInt("carUnlocked" + std::to_string(car), 1);
    PrefsStore::SetInt(std::to_string(mode) + "_currentLevel", level);
    PrefsStore::SetInt(std::to_string(mode) + "_LevelFinished", level - 1);
    Open(scene, mode);
    ASSERT_EQ(Car()->name, "car" + std::to_string(car));
    StepFor(world.engine, 0.5);
    ASSERT_NE(LevelFinish::instance, nullptr);
    ASSERT_FALSE(LevelFinish::instance->Checkpoints.empty());
    EXPECT_TRUE(LevelFinish::instance->Checkpoints[0]->activeInHierarchy());
    GameObject* hint = FindIncludingInactive("GoalHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeInHierarchy());
    GameObject* retry = FindIncludingInactive("RetryPrompt");
    ASSERT_NE(retry, nullptr);
    Drive(DrivingStyle::Good);
    bool putBack = false, stuck = false;
    for (int frame = 0; frame < 90 * 60 && !LevelFinish::instance->levelFinishedShown(); ++frame) {
        world.engine.Step(1.0f / 60.0f);
        putBack = putBack || SpawnLevel::instance->repositioningCar;
        stuck = stuck || retry->activeInHierarchy();
    }
    EXPECT_FALSE(putBack);
    EXPECT_FALSE(stuck) << "the car was offered a retry on the way";
    EXPECT_FALSE(hint->activeInHierarchy()) << "the hint is gone by the finish";
    EXPECT_TRUE(LevelFinish::instance->levelFinishedShown());
    EXPECT_EQ(PrefsStore::GetInt(std::to_string(mode) + "_LevelStars" + std::to_string(level - 1)), 3);
    EXPECT_EQ(PrefsStore::GetInt(std::to_string(mode) + "_LevelFinished"), level);
    EXPECT_EQ(LevelFinish::instance->checkpointsCollected,
              static_cast<int>(LevelFinish::instance->Checkpoints.size()))
        << "every gate passed on the way";
}

INSTANTIATE_TEST_SUITE_P(DrivingScenesTest, StuntLevel, ::testing::ValuesIn(EveryStuntLevel()),
                         [](const auto& info) {
                             return std::string(info.param.scene) + std::to_string(info.param.level) + "Car" +
                                    std::to_string(info.param.car);
                         });

struct StuckCar {
    const char* how;
    Vector3 offset;    // from the start
    float rollDegrees; // about the car's length
    friend void PrintTo(const StuckCar& c, std::ostream* os) { *os << c.how; }
};

class RetryWhenStuck : public DrivingScenesTest, public ::testing::WithParamInterface<StuckCar> {};

// A car that stands still off its course, or lies on its roof, is offered a retry after a few seconds,
// and the prompt's Retry starts the level again.
TEST_P(RetryWhenStuck, PromptsAndRestartsTheLevel) {
    PrefsStore::SetInt("currentSelectedCar", 15);
    PrefsStore::SetInt(std::to_string(GameplayType::MegaRamp) + "_currentLevel", 1);
    Open("MegaRampScene", GameplayType::MegaRamp);
    StepFor(world.engine, 0.5);
    GameObject* prompt = FindIncludingInactive("RetryPrompt");
    ASSERT_TRUE(prompt && Car());
    Transform& car = Car()->transform();
    car.SetPosition(car.position() + GetParam().offset);
    car.SetRotation(Quaternion::Euler(0, 0, GetParam().rollDegrees));
    StepFor(world.engine, 2.0);
    EXPECT_FALSE(prompt->activeInHierarchy()) << "not before it has been stuck a while";
    StepFor(world.engine, 2.0);
    ASSERT_TRUE(prompt->activeInHierarchy());
    GameObject* retry = FindIncludingInactive("RetryButton");
    ASSERT_TRUE(retry && retry->activeInHierarchy());
    retry->GetComponent<Button>()->Press();
    EXPECT_EQ(SceneLoader::Instance().targetScene(), "MegaRampScene");
}

INSTANTIATE_TEST_SUITE_P(DrivingScenesTest, RetryWhenStuck,
                         ::testing::Values(StuckCar{"StandingBesideTheCourse", {14, 0.5f, 60}, 0},
                                           StuckCar{"OnItsRoof", {0, 2, 40}, 180}),
                         [](const auto& info) { return std::string(info.param.how); });

class SkillLevelRunThrough : public DrivingScenesTest, public ::testing::WithParamInterface<SceneInMode> {};

// Entering the zone is not the goal of the braking and parking levels: a car driven flat out straight
// through it runs into what stands beyond and is put back at the start, the level unfinished.
TEST_P(SkillLevelRunThrough, PutsTheCarBackAndLeavesTheLevelUnfinished) {
    const int mode = GetParam().mode;
    PrefsStore::SetInt("currentSelectedCar", 15);
    PrefsStore::SetInt(std::to_string(mode) + "_currentLevel", 1);
    Open(GetParam().scene, mode);
    StepFor(world.engine, 0.5);
    auto* car = Car()->GetComponent<VehicleController>();
    car->externalController = true;
    car->throttleInput = 1;
    bool putBack = false;
    for (int frame = 0; frame < 30 * 60 && !putBack; ++frame) {
        world.engine.Step(1.0f / 60.0f);
        putBack = SpawnLevel::instance->repositioningCar;
    }
    EXPECT_TRUE(putBack);
    car->throttleInput = 0;
    car->brakeInput = 1;
    StepFor(world.engine, 3.0);
    EXPECT_FALSE(LevelFinish::instance->levelFinishedShown());
    EXPECT_EQ(PrefsStore::GetInt(std::to_string(mode) + "_LevelFinished"), 0);
}

INSTANTIATE_TEST_SUITE_P(DrivingScenesTest, SkillLevelRunThrough,
                         ::testing::Values(SceneInMode{"BreakGameScene", GameplayType::BreakMode},
                                           SceneInMode{"ParkingScene", GameplayType::Parking}),
                         [](const auto& info) { return std::string(info.param.scene); });

// A jump that falls short into the gap, or off the side of a narrow landing, ends with the car back at
// the start.
TEST_F(DrivingScenesTest, MegaRampCarThatMissesTheLandingIsPutBack) {
    PrefsStore::SetInt("currentSelectedCar", 15);
    PrefsStore::SetInt(std::to_string(GameplayType::MegaRamp) + "_currentLevel", 33);
    Open("MegaRampScene", GameplayType::MegaRamp);
    StepFor(world.engine, 0.5);
    ASSERT_NE(Car(), nullptr);
    const Vector3 start = Car()->transform().position();
    for (const char* missed : {"Gap", "OffTheLanding"}) {
        SCOPED_TRACE(missed);
        GameObject* ground = GameObject::Find(missed);
        ASSERT_NE(ground, nullptr);
        Car()->transform().SetPosition(ground->transform().position());
        StepFor(world.engine, 0.2);
        EXPECT_TRUE(SpawnLevel::instance->repositioningCar);
        StepFor(world.engine, 1.5);
        EXPECT_LT(Vector3::Distance(Car()->transform().position(), start), 3.0f);
    }
}

// The triangles drawn by the models at and below `part`, in the scene's frame.
std::vector<std::array<Vector3, 3>> DrawnTriangles(Transform& part) {
    std::vector<std::array<Vector3, 3>> drawn;
    for (MeshFilter* filter : part.gameObject().GetComponentsInChildren<MeshFilter>()) {
        const Model model = Model::Read(GameContent() / "Models" / (filter->model + ".glb"));
        const int mesh = model.FindMesh(filter->mesh);
        EXPECT_GE(mesh, 0) << filter->mesh;
        if (mesh < 0) continue;
        for (const ModelPrimitive& primitive : model.meshes[mesh].primitives)
            for (std::size_t i = 0; i + 2 < primitive.indices.size(); i += 3) {
                std::array<Vector3, 3> corners;
                for (int k = 0; k < 3; ++k)
                    corners[k] = filter->transform().TransformPoint(
                        primitive.vertices[primitive.indices[i + k]].position);
                drawn.push_back(corners);
            }
    }
    return drawn;
}

// How far a ray from `from` along the unit `direction` goes before it meets a drawn triangle, if it does.
std::optional<float> DrawnDistance(const std::vector<std::array<Vector3, 3>>& triangles, Vector3 from,
                                   Vector3 direction) {
    std::optional<float> nearest;
    for (const auto& [a, b, c] : triangles) {
        const Vector3 ab = b - a, ac = c - a, p = Vector3::Cross(direction, ac);
        const float d = Vector3::Dot(ab, p);
        if (std::fabs(d) < 1e-9f) continue;
        const Vector3 s = from - a, q = Vector3::Cross(s, ab);
        const float u = Vector3::Dot(s, p) / d, v = Vector3::Dot(direction, q) / d;
        const float t = Vector3::Dot(ac, q) / d;
        if (u < -1e-4f || v < -1e-4f || u + v > 1 + 1e-4f || t <= 0) continue;
        nearest = std::min(nearest.value_or(t), t);
    }
    return nearest;
}

// The highest point of the drawn triangles above (x, z), if any lies there.
std::optional<float> DrawnHeight(const std::vector<std::array<Vector3, 3>>& triangles, float x, float z) {
    std::optional<float> top;
    for (const auto& [a, b, c] : triangles) {
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        if (std::fabs(d) < 1e-6f) continue;
        const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
        const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
        if (u < -1e-4f || v < -1e-4f || u + v > 1 + 1e-4f) continue;
        const float y = u * a.y + v * b.y + (1 - u - v) * c.y;
        top = std::max(top.value_or(y), y);
    }
    return top;
}

// A mega ramp is solid where it is drawn: straight down onto it, a ray meets its colliders where it
// meets the drawn surface, from the foot to the lip, with the small ramp model and the large one, and
// on the landing ramps, which are the same turned round.
TEST_F(DrivingScenesTest, MegaRampsAreSolidWhereTheyAreDrawn) {
    PrefsStore::SetInt("currentSelectedCar", 15);
    for (const auto& [level, part] : {std::pair{1, "Ramp"}, std::pair{20, "Ramp"}, std::pair{40, "Ramp"},
                                      std::pair{20, "Landing"}, std::pair{40, "Landing2"}}) {
        SCOPED_TRACE(std::to_string(level) + " " + part);
        PrefsStore::SetInt(std::to_string(GameplayType::MegaRamp) + "_currentLevel", level);
        Open("MegaRampScene", GameplayType::MegaRamp);
        world.engine.Step(1.0f / 60.0f);
        GameObject* course = GameObject::Find("MegaRamp" + std::to_string(level));
        ASSERT_NE(course, nullptr);
        Transform* ramp = course->transform().Find(part);
        ASSERT_NE(ramp, nullptr);
        const std::vector<std::array<Vector3, 3>> drawn = DrawnTriangles(*ramp);
        ASSERT_FALSE(drawn.empty());
        float low = 1e9f, high = -1e9f;
        for (const auto& t : drawn)
            for (const Vector3& p : t) low = std::min(low, p.z), high = std::max(high, p.z);
        const Vector3 middle = ramp->position();
        int probes = 0;
        for (float z = low + 0.3f; z < high - 0.3f; z += 0.7f)
            for (const float across : {-3.0f, 0.0f, 3.0f}) {
                const float x = middle.x + across;
                const std::optional<float> surface = DrawnHeight(drawn, x, z);
                ASSERT_TRUE(surface.has_value()) << "at z " << z;
                RaycastHit hit;
                ASSERT_TRUE(Physics::Raycast({x, 60, z}, {0, -1, 0}, hit, 100)) << "at z " << z;
                EXPECT_TRUE(hit.collider->transform().IsChildOf(*ramp)) << "at z " << z;
                EXPECT_NEAR(hit.point.y, *surface, 0.02f) << "at z " << z;
                ++probes;
            }
        EXPECT_GT(probes, 20);
    }
}

// A loop is solid where it is drawn: from inside it, a ray out towards its track meets the loop's
// colliders where it meets the drawn track, all the way round and across the track.
TEST_F(DrivingScenesTest, MegaRampLoopIsSolidWhereItIsDrawn) {
    PrefsStore::SetInt("currentSelectedCar", 15);
    PrefsStore::SetInt(std::to_string(GameplayType::MegaRamp) + "_currentLevel", 5);
    Open("MegaRampScene", GameplayType::MegaRamp);
    world.engine.Step(1.0f / 60.0f);
    GameObject* course = GameObject::Find("MegaRamp5");
    ASSERT_NE(course, nullptr);
    Transform* loop = course->transform().Find("Loop");
    ASSERT_NE(loop, nullptr);
    const std::vector<std::array<Vector3, 3>> drawn = DrawnTriangles(*loop);
    ASSERT_FALSE(drawn.empty());
    Vector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (const auto& t : drawn)
        for (const Vector3& p : t)
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)},
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    // Round the loop's middle, clear of the ground at its foot.
    const float middleY = (low.y + high.y) / 2, middleZ = (low.z + high.z) / 2;
    int probes = 0;
    for (float degrees = 15; degrees < 346; degrees += 5)
        for (float x = low.x; x <= high.x; x += 0.5f) {
            const float a = degrees * Mathf::Deg2Rad;
            const Vector3 from{x, middleY, middleZ}, out{0, -std::cos(a), std::sin(a)};
            const std::optional<float> track = DrawnDistance(drawn, from, out);
            if (!track) continue;
            SCOPED_TRACE("at " + std::to_string(degrees) + " degrees, x " + std::to_string(x));
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(from, out, hit, 20));
            EXPECT_TRUE(hit.collider->transform().IsChildOf(*loop));
            EXPECT_NEAR(hit.distance, *track, 0.02f);
            ++probes;
        }
    EXPECT_GT(probes, 300);
}

// A store that names no car the game has still gets a car to drive: the first-run car, with one
// warning line.
TEST_F(DrivingScenesTest, SelectedCarWithoutATemplateDrivesTheFirstRunCar) {
    for (const int stored : {20, -1}) {
        PrefsStore::SetInt("currentSelectedCar", stored);
        LogCapture log;
        Open("RuleTrack", GameplayType::Lessons);
        ASSERT_NE(Car(), nullptr);
        EXPECT_EQ(Car()->name, "car15");
        int warnings = 0;
        for (const auto& e : log.entries()) {
            EXPECT_NE(e.level, LogLevel::Error) << e.message;
            warnings += e.level == LogLevel::Warning;
        }
        EXPECT_EQ(warnings, 1);
    }
}

// Every fifth mega ramp level has a loop before the ramp, and a careful drive goes round it: the car
// comes over the top upside down, its wheels on the track, and drives on to finish the level.
TEST_F(DrivingScenesTest, MegaRampLoopIsDrivenRound) {
    PrefsStore::SetInt("currentSelectedCar", 15);
    PrefsStore::SetInt(std::to_string(GameplayType::MegaRamp) + "_currentLevel", 5);
    Open("MegaRampScene", GameplayType::MegaRamp);
    StepFor(world.engine, 0.5);
    GameObject* course = GameObject::Find("MegaRamp5");
    ASSERT_NE(course, nullptr);
    Transform* loop = course->transform().Find("Loop");
    ASSERT_NE(loop, nullptr);
    const float top = loop->position().y + 10;
    Drive(DrivingStyle::Good);
    const std::vector<WheelCollider*> wheels = Car()->GetComponentsInChildren<WheelCollider>();
    ASSERT_EQ(wheels.size(), 4u);
    bool overTheTop = false, putBack = false;
    for (int frame = 0; frame < 90 * 60 && !LevelFinish::instance->levelFinishedShown(); ++frame) {
        world.engine.Step(1.0f / 60.0f);
        const Transform& t = Car()->transform();
        const bool onTrack =
            std::all_of(wheels.begin(), wheels.end(), [](auto* w) { return w->isGrounded(); });
        overTheTop = overTheTop || (t.position().y > top && t.up().y < -0.9f && onTrack);
        putBack = putBack || SpawnLevel::instance->repositioningCar;
    }
    EXPECT_TRUE(overTheTop);
    EXPECT_FALSE(putBack);
    EXPECT_TRUE(LevelFinish::instance->levelFinishedShown());
}

} // namespace

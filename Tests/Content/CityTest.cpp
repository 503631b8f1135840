// The free-ride city played in the engine: its streets, its traffic lights and the traffic cars
// that keep to them.

#include "Platform/Driving/DrivingRoute.h"
#include "Platform/Driving/ScriptedDriver.h"
#include "Platform/GameObject.h"
#include "Platform/Networking/NetworkService.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Physics.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/WaypointFollower.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneManager.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/SpawnLevel.h"
#include "Scripts/Rules/CrossingWalker.h"
#include "Tests/Platform/Networking/FakeRooms.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace rw;
using namespace rw::test;

namespace {

constexpr float Frame = 0.02f;

// Remembers what the car it rides on has run into.
class Bumps : public Component {
public:
    std::set<std::string> met;
    void OnCollisionEnter(GameObject& other) override { met.insert(other.name); }
};

struct CityTest : ::testing::Test {
    void SetUp() override { Open(Online()); }
    ~CityTest() override { NetworkService::Use(nullptr); }
    virtual bool Online() const { return false; }

    void Open(bool online) {
        PrefsStore::SetInt("currentSelectedCar", 15);
        PrefsStore::SetInt("GameplayType", GameplayType::FreeRide);
        PrefsStore::SetInt("isMultiplayer", online ? 1 : 0);
        if (online) NetworkService::Use(&player);
        world.engine.scenes().LoadScene("GameScene");
        world.engine.scenes().FrameEnd();
        // Online, the free-ride connector spawns the car once it has joined a room.
        if (online) StepFor(world.engine, 0.2, Frame);
    }

    // The player's car, offline or online.
    static GameObject* Car() {
        if (!SpawnLevel::instance) return nullptr;
        if (GameObject* offline = SpawnLevel::instance->carContainer()) return offline;
        VehicleController* online = SpawnLevel::instance->networkedVehicle();
        return online ? &online->gameObject() : nullptr;
    }

    static std::vector<WaypointFollower*> TrafficCars() {
        std::vector<WaypointFollower*> cars;
        for (const auto& o : Engine::Current().objects())
            if (o->name == "TrafficCar")
                if (auto* follower = o->GetComponent<WaypointFollower>()) cars.push_back(follower);
        return cars;
    }

    // A raised traffic-light blocker in the lane just ahead of the traffic car, if there is one.
    static GameObject* RedLightAhead(const WaypointFollower& car) {
        const Transform& t = car.transform();
        for (const auto& o : Engine::Current().objects()) {
            if (o->name != "AiCarBlocker" || o->transform().position().y < -1) continue;
            const Vector3 to = o->transform().position() - t.position();
            const float ahead = Vector3::Dot(to, t.forward()), across = Vector3::Dot(to, t.right());
            if (ahead > 2 && ahead < 7 && std::abs(across) < 2) return o.get();
        }
        return nullptr;
    }

    // What the ground under a point is: the first collider a ray down from high above meets, past
    // the bodies on it (the player's car, a traffic car, a person).
    static std::string GroundUnder(Vector3 at) {
        Vector3 from{at.x, 60, at.z};
        RaycastHit hit;
        while (Physics::Raycast(from, Vector3{0, -1, 0}, hit, 100)) {
            if (hit.rigidbody == nullptr) return hit.collider->gameObject().name;
            from = hit.point + Vector3{0, -0.01f, 0};
        }
        return "";
    }

    FakeRooms rooms;
    FakeClient player{rooms};
    World world{GameContent()};
};

class CityStart : public CityTest, public ::testing::WithParamInterface<bool> {
    bool Online() const override { return GetParam(); }
};

TEST_P(CityStart, PutsThePlayersCarOnAStreet) {
    ASSERT_NE(Car(), nullptr);
    StepFor(world.engine, 2.0, Frame);
    const Transform& car = Car()->transform();
    EXPECT_LT(car.position().y, 0.6f) << "on its wheels on the road";
    EXPECT_GT(Vector3::Dot(car.up(), Vector3::up()), 0.95f);
    // Streets are drawn on the ground: under the car and round it there is neither pavement nor
    // building.
    for (const Vector3 offset :
         {Vector3::zero(), car.right() * 1.5f, car.right() * -1.5f, car.forward() * 3, car.forward() * -3})
        EXPECT_EQ(GroundUnder(car.position() + offset), "Ground");
}

INSTANTIATE_TEST_SUITE_P(CityTest, CityStart, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Online" : "Offline";
                         });

// The city's route, round two corners: the car keeps to the streets, off the pavements, and runs
// into nothing on the way.
TEST_F(CityTest, ScriptedDriveAlongTheStreetsHitsNothing) {
    ASSERT_NE(Car(), nullptr);
    auto& bumps = Car()->AddComponent<Bumps>();
    auto& driver = GameObject::Create("Autopilot").AddComponent<ScriptedDriver>();
    driver.route = GameObject::FindObjectOfType<DrivingRoute>();
    ASSERT_NE(driver.route, nullptr);
    std::set<std::string> under;
    for (int frame = 0; frame < 150 * 50 && !driver.finished(); ++frame) {
        world.engine.Step(Frame);
        if (frame % 10 == 0) under.insert(GroundUnder(Car()->transform().position()));
    }
    EXPECT_TRUE(driver.finished()) << "reached point " << driver.nextPoint();
    EXPECT_TRUE(bumps.met.empty()) << "ran into " << *bumps.met.begin();
    EXPECT_EQ(under, std::set<std::string>{"Ground"});
}

// Every light of a junction takes its turn: a traffic car that comes to a red light waits in
// front of it and drives on when it turns green, never before; none waits longer than a round of
// four lights (5 s each), so none is held up for good.
TEST_F(CityTest, TrafficCarsWaitAtRedLightsAndDriveOnAtGreen) {
    const std::vector<WaypointFollower*> cars = TrafficCars();
    ASSERT_GE(cars.size(), 10u);
    std::map<WaypointFollower*, GameObject*> waiting;
    std::map<WaypointFollower*, float> standing;
    int waited = 0, wentOnRed = 0;
    float longest = 0;
    for (int frame = 0; frame < 90 * 50; ++frame) {
        world.engine.Step(Frame);
        for (WaypointFollower* car : cars) {
            standing[car] = car->movementSpeed == 0 ? standing[car] + Frame : 0;
            longest = std::max(longest, standing[car]);
            const auto wait = waiting.find(car);
            if (wait == waiting.end()) {
                if (car->movementSpeed == 0)
                    if (GameObject* blocker = RedLightAhead(*car)) waiting[car] = blocker;
            } else if (car->movementSpeed > 0) {
                if (wait->second->transform().position().y > -1) ++wentOnRed;
                ++waited;
                waiting.erase(wait);
            }
        }
    }
    EXPECT_GE(waited, 10) << "traffic cars waited at red lights and drove on";
    EXPECT_EQ(wentOnRed, 0);
    EXPECT_LT(longest, 20.0f);
}

// The streets are busy: forty traffic cars and more, and people walking round every block on its
// pavement; in a minute every car and every walker has gone a good way, none held up for good.
TEST_F(CityTest, StreetsAreBusyWithTrafficAndPeopleOnThePavements) {
    const std::vector<WaypointFollower*> cars = TrafficCars();
    std::vector<WaypointFollower*> walkers;
    for (const auto& o : Engine::Current().objects())
        if (o->name == "Walker")
            if (auto* follower = o->GetComponent<WaypointFollower>()) walkers.push_back(follower);
    EXPECT_GE(cars.size(), 40u);
    EXPECT_GE(walkers.size(), 60u);
    std::map<WaypointFollower*, Vector3> last;
    std::map<WaypointFollower*, float> gone;
    for (WaypointFollower* f : cars) last[f] = f->transform().position();
    for (WaypointFollower* f : walkers) last[f] = f->transform().position();
    for (int frame = 0; frame < 60 * 50; ++frame) {
        world.engine.Step(Frame);
        if (frame % 25 != 0) continue;
        for (auto& [f, at] : last) {
            gone[f] += Vector3::Distance(at, f->transform().position());
            at = f->transform().position();
        }
    }
    for (WaypointFollower* car : cars) EXPECT_GT(gone[car], 150) << "a traffic car held up";
    for (WaypointFollower* walker : walkers) {
        EXPECT_GT(gone[walker], 50) << "a walker held up";
        EXPECT_EQ(GroundUnder(walker->transform().position()), "Pavement");
    }
}

// Traffic turns both ways at the junctions: some cars drive round a corner of the city and turn
// left where it bends in, across the junction, while the rest turn right. Over three minutes every
// car keeps going (none stands for good at a junction), and none drives through another.
TEST_F(CityTest, TrafficTurnsBothWaysAtJunctionsAndNoneStandsForGood) {
    const std::vector<WaypointFollower*> cars = TrafficCars();
    ASSERT_GE(cars.size(), 40u);
    // The way a car heads, when it heads along a street: 0 to 3 for north, east, south, west.
    auto street = [](const Transform& t) {
        const Vector3 f = t.forward();
        if (std::abs(f.x) < 0.99f && std::abs(f.z) < 0.99f) return -1;
        return std::abs(f.z) > std::abs(f.x) ? (f.z > 0 ? 0 : 2) : (f.x > 0 ? 1 : 3);
    };
    std::map<WaypointFollower*, int> heading;
    std::map<WaypointFollower*, float> standing;
    for (WaypointFollower* car : cars) heading[car] = street(car->transform());
    std::set<WaypointFollower*> turnedLeft, turnedRight;
    int through = 0;
    float longest = 0;
    for (int frame = 0; frame < 180 * 50; ++frame) {
        world.engine.Step(Frame);
        for (WaypointFollower* car : cars) {
            standing[car] = car->movementSpeed == 0 ? standing[car] + Frame : 0;
            longest = std::max(longest, standing[car]);
            const int now = street(car->transform());
            if (now < 0 || now == heading[car]) continue;
            if (heading[car] >= 0) ((now - heading[car] + 4) % 4 == 1 ? turnedRight : turnedLeft).insert(car);
            heading[car] = now;
        }
        if (frame % 10 != 0) continue;
        for (std::size_t a = 0; a < cars.size(); ++a)
            for (std::size_t b = a + 1; b < cars.size(); ++b)
                through +=
                    Vector3::Distance(cars[a]->transform().position(), cars[b]->transform().position()) < 2;
    }
    EXPECT_GE(turnedLeft.size(), 6u) << "cars that turned left";
    EXPECT_EQ(turnedRight.size(), cars.size()) << "cars that turned right";
    EXPECT_LT(longest, 20.0f) << "a traffic car stood for good";
    EXPECT_EQ(through, 0) << "traffic cars drove through one another";
}

// People cross the streets at the zebra crossings, waiting at the kerb for a gap in the traffic;
// the traffic stops for a person on a crossing. Over three minutes each of them crosses, and no
// traffic car drives through anybody.
TEST_F(CityTest, PeopleCrossTheStreetsAndTrafficStopsForThem) {
    const std::vector<WaypointFollower*> cars = TrafficCars();
    std::map<GameObject*, int> crossings;
    std::map<GameObject*, bool> onStreet;
    for (const auto& o : Engine::Current().objects())
        if (o->GetComponent<CrossingWalker>()) crossings[o.get()] = 0;
    ASSERT_GE(crossings.size(), 6u);
    int through = 0, stoppedFor = 0;
    for (int frame = 0; frame < 180 * 50; ++frame) {
        world.engine.Step(Frame);
        if (frame % 5 != 0) continue;
        for (auto& [walker, crossed] : crossings) {
            const Vector3 at = walker->transform().position();
            const bool street = GroundUnder(at) == "Ground";
            crossed += street && !onStreet[walker];
            onStreet[walker] = street;
            for (const WaypointFollower* car : cars) {
                const Transform& t = car->transform();
                const Vector3 to = at - t.position();
                const float ahead = Vector3::Dot(to, t.forward()),
                            aside = std::abs(Vector3::Dot(to, t.right()));
                through += std::abs(ahead) < 2.4f && aside < 1.2f;
                stoppedFor += street && car->movementSpeed == 0 && ahead > 2 && ahead < 6 && aside < 1.5f;
            }
        }
    }
    for (const auto& [walker, crossed] : crossings) EXPECT_GE(crossed, 1) << "crossings of a walker";
    EXPECT_GT(stoppedFor, 0) << "traffic stopped for a person on a crossing";
    EXPECT_EQ(through, 0) << "a traffic car drove through a person";
}

TEST_F(CityTest, TrafficCarWaitsBehindThePlayersStandingCarAndDrivesOnWhenItLeaves) {
    ASSERT_NE(Car(), nullptr);
    StepFor(world.engine, 0.5, Frame);
    WaypointFollower* traffic = TrafficCars().front();
    ASSERT_GT(traffic->movementSpeed, 0);
    // The player's car stands in the traffic car's lane, 10 m ahead of it.
    const Transform& t = traffic->transform();
    Car()->transform().SetPosition(t.position() + t.forward() * 10 + Vector3{0, 0.3f, 0});
    Car()->transform().SetRotation(t.rotation());
    StepFor(world.engine, 3.0, Frame);
    EXPECT_EQ(traffic->movementSpeed, 0);
    const float gap = Vector3::Distance(t.position(), Car()->transform().position());
    EXPECT_GT(gap, 5) << "stopped short of the player's car";
    EXPECT_LT(gap, 9);
    // The player's car drives off: put it back at the start, far away.
    const Vector3 stoppedAt = t.position();
    SpawnLevel::instance->RepositionToStart();
    StepFor(world.engine, 1.0, Frame);
    EXPECT_GT(traffic->movementSpeed, 0);
    EXPECT_GT(Vector3::Distance(t.position(), stoppedAt), 3);
}

} // namespace

#include "Scripts/Rules/AiCarDetector.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Physics/WaypointFollower.h"
#include "Scripts/Garage/RotateWheelsSpeed.h"
#include "Tests/Scripts/Rules/RuleZoneSupport.h"

using namespace rw;
using namespace rw::test;

namespace {

// A traffic car driving at 6 m/s on its path, with its detector on a child and four wheels spinning
// at 2.
struct RoadHazardsTraffic : RuleZoneWorld {
    RoadHazardsTraffic() {
        GameObject& trafficCar = GameObject::Create("TrafficCar");
        follower = &trafficCar.AddComponent<WaypointFollower>();
        follower->movementSpeed = 6;
        detector = &GameObject::Create("Detector", &trafficCar.transform()).AddComponent<AiCarDetector>();
        for (int i = 0; i < 4; ++i) {
            GameObject& wheel = GameObject::Create("Wheel", &trafficCar.transform());
            wheels.push_back(&wheel.AddComponent<RotateWheelsSpeed>());
            wheels.back()->speed = 2;
            detector->wheelsObj.push_back(&wheel);
        }
        // The detector must record the speeds 6 and 2 before an obstacle sets them to zero, or it
        // would have nothing to restore.
        world.engine.Step(0.02f);
    }

    GameObject& Body(const char* tag) {
        GameObject& body = GameObject::Create(tag);
        body.tag = tag;
        return body;
    }
    // Not the opposite of Driving: if just some of the speeds have changed, both return false and
    // either check fails.
    bool Stopped() const {
        for (const RotateWheelsSpeed* wheel : wheels)
            if (wheel->speed != 0) return false;
        return follower->movementSpeed == 0;
    }
    bool Driving() const {
        for (const RotateWheelsSpeed* wheel : wheels)
            if (wheel->speed != 2) return false;
        return follower->movementSpeed == 6;
    }

    WaypointFollower* follower = nullptr;
    AiCarDetector* detector = nullptr;
    std::vector<RotateWheelsSpeed*> wheels;
};

TEST_F(RoadHazardsTraffic, StopsForEachKindOfObstacleAndDrivesOnWhenItLeaves) {
    EXPECT_EQ(detector->initialMovementSpeed, 6);
    EXPECT_EQ(detector->initialWheelsSpeed, 2);
    for (const char* tag : {"PlayerCar", "Car", "Rocks", "Deer", "Pedestrian"}) {
        SCOPED_TRACE(tag);
        GameObject& obstacle = Body(tag);
        Enter(*detector, obstacle);
        EXPECT_TRUE(Stopped());
        Exit(*detector, obstacle);
        EXPECT_TRUE(Driving());
    }
}

// Held up by the player's car, the traffic car sounds its horn, once a hold-up; other obstacles stop
// it without a word.
TEST_F(RoadHazardsTraffic, HonksAtThePlayersCarThatHoldsItUp) {
    const AudioSource* horn = detector->gameObject().GetComponent<AudioSource>();
    ASSERT_NE(horn, nullptr);
    EXPECT_EQ(horn->clip, "car/horn");
    EXPECT_FALSE(horn->isPlaying());
    const std::uint32_t before = horn->playCount();
    GameObject& deer = Body("Deer");
    Enter(*detector, deer);
    EXPECT_EQ(horn->playCount(), before);
    Exit(*detector, deer);
    Enter(*detector, *car);
    EXPECT_TRUE(horn->isPlaying());
    EXPECT_EQ(horn->playCount(), before + 1);
    Exit(*detector, *car);
    Enter(*detector, *car);
    EXPECT_EQ(horn->playCount(), before + 2);
}

// The arrow's exit comes while the player's car is blocking the way, so a body that cannot stop
// the car must not set it moving either.
TEST_F(RoadHazardsTraffic, OtherBodiesDoNotStopIt) {
    GameObject& arrow = Body("Arrows");
    Enter(*detector, arrow);
    EXPECT_TRUE(Driving());
    Enter(*detector, *car);
    Exit(*detector, arrow);
    EXPECT_TRUE(Stopped());
}

TEST_F(RoadHazardsTraffic, DrivesOnAsSoonAsTheFirstOfTwoObstaclesLeaves) {
    GameObject& other = Body("Car");
    Enter(*detector, *car);
    Enter(*detector, other);
    Exit(*detector, other);
    EXPECT_TRUE(Driving()); // the player's car is still in front of it
}

// This detector has no parent with a path follower but shares the first one's wheels. They stop,
// while the traffic car's own follower keeps its 6.
TEST_F(RoadHazardsTraffic, WithoutAPathFollowerOnlyTheWheelsStop) {
    GameObject& loose = GameObject::Create("LooseDetector");
    auto& orphan = loose.AddComponent<AiCarDetector>();
    orphan.wheelsObj = detector->wheelsObj;
    world.engine.Step(0.02f);
    Enter(orphan, *car);
    EXPECT_EQ(wheels[0]->speed, 0);
    EXPECT_EQ(follower->movementSpeed, 6);
}

} // namespace

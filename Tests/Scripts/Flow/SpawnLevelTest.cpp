#include "Scripts/Flow/SpawnLevel.h"
#include "Platform/Animation/Animator.h"
#include "Platform/GameObject.h"
#include "Platform/Networking/NetworkService.h"
#include "Platform/Physics/HeightFog.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/PrefsStore.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/SceneManager.h"
#include "Platform/Vehicle/FollowCamera.h"
#include "Platform/Vehicle/NetworkSync.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/Boundary.h"
#include "Scripts/Flow/ParkingBoundary.h"
#include "Tests/Platform/Networking/FakeRooms.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace rw;
using namespace rw::test;

namespace {

// A driving scene of the test content: spawn point at (5, 0, 7) turned 45 degrees, three mega ramp
// levels whose spawn points stand 10 ahead of x = 0, 100, 200, and a rotated car template "car3".
struct SpawnLevelTest : ::testing::Test {
    // The mode and the car number have to be stored before the scene loads, because the spawner
    // acts on them while loading. FrameEnd carries the load out, so the spawner can be read right
    // after it.
    void Open(int mode, const char* scene = "Drive") {
        PrefsStore::SetInt("GameplayType", mode);
        PrefsStore::SetInt("currentSelectedCar", 3);
        world.engine.scenes().LoadScene(scene);
        world.engine.scenes().FrameEnd();
        spawner = SpawnLevel::instance;
        ASSERT_NE(spawner, nullptr);
    }
    GameObject* Car() const { return spawner->carContainer(); }
    VehicleController* Controller() const { return Car()->GetComponent<VehicleController>(); }
    static bool Near(Vector3 a, Vector3 b) { return Vector3::Distance(a, b) < 1e-3f; }

    World world;
    SpawnLevel* spawner = nullptr;
};

TEST_F(SpawnLevelTest, LessonCarStandsOneAboveTheSpawnPointAndWaitsForTheLevelStart) {
    PrefsStore::SetInt("isMultiplayer", 1); // left over from online play
    Open(0);
    EXPECT_EQ(PrefsStore::GetInt("isMultiplayer"), 0);
    EXPECT_EQ(PrefsStore::GetInt("firstSceneEnter"), 1);
    ASSERT_NE(Car(), nullptr);
    EXPECT_EQ(Car()->name, "car3");
    EXPECT_EQ(Car()->transform().parent(), &GameObject::Find("SpawnPoint")->transform());
    EXPECT_TRUE(Near(Car()->transform().position(), {5, 1, 7}));
    EXPECT_EQ(Car()->transform().localRotation(),
              Quaternion::identity()); // lessons face along the spawn point
    EXPECT_EQ(Car()->GetComponent<NetworkSync>(), nullptr);
    EXPECT_FALSE(Controller()->canControl);
    EXPECT_EQ(GameObject::Find("KartCanvas"), nullptr);
    StepFor(world.engine, 2.0);
    EXPECT_FALSE(Controller()->canControl);
    EXPECT_FALSE(Controller()->engineRunning());
    EXPECT_EQ(VehicleSceneManager::Instance().activePlayerVehicle, nullptr);

    spawner->StartLevel();
    EXPECT_TRUE(Controller()->canControl);
    EXPECT_EQ(VehicleSceneManager::Instance().activePlayerVehicle, Controller());
    EXPECT_TRUE(Controller()->semiAutomaticGear);
    EXPECT_NE(GameObject::Find("KartCanvas"), nullptr);
    EXPECT_NE(GameObject::Find("KartCamera"), nullptr);
    EXPECT_EQ(GameObject::Find("Height Fog Global")->GetComponent<HeightFog>()->camera,
              GameObject::Find("FogCamera")->GetComponent<Camera>());
    EXPECT_TRUE(Controller()->engineStarting()); // not at once
    StepFor(world.engine, 1.2);
    EXPECT_TRUE(Controller()->engineRunning());
    EXPECT_EQ(VehicleSceneManager::Instance().activePlayerCamera,
              GameObject::Find("KartCamera")->GetComponent<FollowCamera>());
}

// The stored level is text so that nullptr can mean an absent key, which differs from a stored 0
// even though both end at level object 0.
struct StuntCase {
    const char* stored; // nullptr: the key is absent
    int level;          // the level object kept
};

class StuntLevelTest : public SpawnLevelTest, public ::testing::WithParamInterface<StuntCase> {};

TEST_P(StuntLevelTest, StoredLevelPicksTheLevelObjectAndTheOthersGo) {
    if (GetParam().stored) PrefsStore::SetInt("-1_currentLevel", std::stoi(GetParam().stored));
    Open(-1);
    const int kept = GetParam().level;
    EXPECT_TRUE(Near(Car()->transform().position(), {100.0f * kept, 1, 10}));
    EXPECT_EQ(Car()->transform().localRotation(),
              Quaternion::Euler(0, 90, 0)); // stunt modes keep the template's turn
    EXPECT_TRUE(Controller()->canControl);  // stunt levels start at once
    world.engine.Step(1.0f / 60);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GameObject::Find("MegaRamp" + std::to_string(i)) != nullptr, i == kept)
            << "level object " << i;
}

// Stored levels count from one and the objects from zero, so 2 gives 1 and 3 gives 2. Values
// outside that range are held at the ends: 0 gives 0 and 4 gives 2.
INSTANTIATE_TEST_SUITE_P(StoredLevels, StuntLevelTest,
                         ::testing::Values(StuntCase{nullptr, 0}, StuntCase{"0", 0}, StuntCase{"2", 1},
                                           StuntCase{"3", 2}, StuntCase{"4", 2} /* one past the last */));

TEST_F(SpawnLevelTest, BoundaryPutsTheCarBackAfterAFadeAndIgnoresContactsMeanwhile) {
    Open(0);
    spawner->StartLevel();
    StepFor(world.engine, 0.1);
    auto& boundary = *GameObject::Find("Edge")->GetComponent<Boundary>();
    // The car is moved to z = 300 while the spawn point is at z = 7, so a z above 200 later means
    // that it has not been put back.
    Car()->transform().SetPosition({40, 0.5f, 300});
    boundary.OnTriggerEnter(*Car());
    GameObject* black = GameObject::Find("Black");
    ASSERT_NE(black, nullptr);
    EXPECT_TRUE(black->GetComponent<Animator>()->enabled());
    EXPECT_TRUE(spawner->repositioningCar);
    StepFor(world.engine, 0.5);
    boundary.OnTriggerEnter(*Car()); // during the fade: ignored
    // One second has now passed since the first contact and the car is still away. It is back 0.15
    // seconds later, so the delay lies between 1.0 and 1.15 seconds.
    StepFor(world.engine, 0.5);
    EXPECT_GT(Car()->transform().position().z, 200);
    StepFor(world.engine, 0.15);
    // The tolerance is wider than in Near because physics may already have moved the car since it
    // was put back.
    EXPECT_LT(Vector3::Distance(Car()->transform().position(), {5, 1, 7}), 0.2f);
    EXPECT_FALSE(spawner->repositioningCar);
    Car()->transform().SetPosition({40, 0.5f, 300});
    // A move scheduled by the contact at 0.5 seconds would have come by about 1.65 seconds. This
    // step runs to 2.15, so a car that is still away proves that none was waiting.
    StepFor(world.engine, 1.0); // the second contact scheduled nothing
    EXPECT_GT(Car()->transform().position().z, 200);

    GameObject& other = GameObject::Create("Traffic");
    boundary.OnTriggerEnter(other); // not the player's car
    EXPECT_FALSE(spawner->repositioningCar);

    // A parking barrier does the same on a collision, with the player's car or the player.
    auto& barrier = GameObject::Create("Barrier").AddComponent<ParkingBoundary>();
    // Even the player's car does nothing here, because the barrier does not answer to triggers.
    barrier.OnTriggerEnter(*Car());
    EXPECT_FALSE(spawner->repositioningCar);
    other.tag = "Player";
    barrier.OnCollisionEnter(other);
    EXPECT_TRUE(spawner->repositioningCar);
}

TEST_F(SpawnLevelTest, OnlineSpawnerWakesTheConnectorAndPlacesTheNetworkedCarUnderTheSpawnPoint) {
    FakeRooms rooms;
    FakeClient client(rooms);
    NetworkService::Use(&client);
    PrefsStore::SetInt("isMultiplayer", 1);
    Open(2, "GameScene");
    EXPECT_EQ(Car(), nullptr);
    EXPECT_NE(GameObject::Find("FreeRideConnector"), nullptr);
    EXPECT_EQ(spawner->networkedVehicle(), nullptr); // until a room is joined

    for (int frame = 0; frame < 10 && !spawner->networkedVehicle(); ++frame) world.engine.Step(1.0f / 60);
    VehicleController* networked = spawner->networkedVehicle();
    ASSERT_NE(networked, nullptr);
    Transform& spawn = GameObject::Find("SpawnPoint")->transform();
    EXPECT_EQ(networked->transform().parent(), &spawn);
    EXPECT_EQ(networked->transform().localPosition(), (Vector3{0, 3, 0}));
    EXPECT_EQ(networked->transform().localRotation(), Quaternion::identity());
    ASSERT_NE(networked->gameObject().GetComponent<NetworkSync>(), nullptr);
    EXPECT_TRUE(networked->gameObject().GetComponent<NetworkSync>()->enabled());
    EXPECT_EQ(VehicleSceneManager::Instance().activePlayerVehicle, networked);

    // A boundary puts the networked car back too.
    networked->transform().SetPosition({0, 0.5f, 300});
    spawner->RepositionToStart();
    EXPECT_TRUE(Near(networked->transform().position(), {5, 1, 7}));
    NetworkService::Use(nullptr);
}

TEST_F(SpawnLevelTest, FreeRideOfflineStartsAtOnce) {
    Open(2, "GameScene");
    ASSERT_NE(Car(), nullptr);
    EXPECT_TRUE(Controller()->canControl);
    EXPECT_EQ(Car()->transform().localRotation(), Quaternion::Euler(0, 90, 0));
}

} // namespace

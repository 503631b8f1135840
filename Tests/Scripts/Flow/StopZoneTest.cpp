#include "Scripts/Flow/StopZone.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/PrefsStore.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Flow/SpawnLevel.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace rw;
using namespace rw::test;

namespace {

struct StopCase {
    const char* name;
    Vector3 carAt;
    float kmh;
    bool controllable;
    bool beingPutBack;
    bool ends;
};

// A zone turned a quarter round about (10, 0, 0), 2 wide and 8 long in its own axes (so 8 along x and
// 2 along z in the world), the level finish it ends, the spawner, and the player's car: a bare body
// without gravity with the car's controller, whose speed is the body's.
struct StopZoneWorld : ::testing::Test {
    StopZoneWorld() {
        PrefsStore::SetInt("GameplayType", -2);
        PrefsStore::SetInt("-2_currentLevel", 4);
        spawner = &GameObject::Create("Level").AddComponent<SpawnLevel>();
        finish = &GameObject::Create("Finish").AddComponent<LevelFinish>();
        finish->FinishLevelPopup = &GameObject::Create("Popup");
        finish->FinishLevelPopup->SetActive(false);
        GameObject& zoneObject = GameObject::Create("Zone");
        zoneObject.transform().SetPosition({10, 0, 0});
        zoneObject.transform().SetRotation(Quaternion::Euler(0, 90, 0));
        auto& box = zoneObject.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.center = {0, 1.5f, 0};
        box.size = {2, 3, 8};
        zone = &zoneObject.AddComponent<StopZone>();

        car = &GameObject::Create("Car");
        car->tag = "PlayerCar";
        body = &car->AddComponent<Rigidbody>();
        body->useGravity = false;
        controller = &car->AddComponent<VehicleController>();
        VehicleSceneManager::Instance().activePlayerVehicle = controller;
        world.engine.Step(0.02f); // starts read the mode
    }

    World world{GameContent()};
    SpawnLevel* spawner = nullptr;
    LevelFinish* finish = nullptr;
    StopZone* zone = nullptr;
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* controller = nullptr;
};

class StopZoneTest : public StopZoneWorld, public ::testing::WithParamInterface<StopCase> {};

// The level ends only once the player's car, in play, stands still with its centre inside the zone.
TEST_P(StopZoneTest, EndsTheLevelOnlyWhenThePlayersCarStandsStillInside) {
    const StopCase& c = GetParam();
    controller->canControl = c.controllable;
    spawner->repositioningCar = c.beingPutBack;
    car->transform().SetPosition(c.carAt);
    body->SetVelocity({c.kmh / 3.6f, 0, 0});
    zone->OnTriggerStay(*car);
    EXPECT_EQ(finish->levelFinishedShown(), c.ends);
    EXPECT_EQ(PrefsStore::GetInt("-2_LevelFinished"), c.ends ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cars, StopZoneTest,
    ::testing::Values(StopCase{"StandingInside", {13, 0, 0.5f}, 0, true, false, true},
                      StopCase{"CreepingBelowTheLimit", {7, 0, -0.8f}, 0.4f, true, false, true},
                      StopCase{"Rolling", {10, 0, 0}, 5, true, false, false},
                      StopCase{"CentreBesideTheFloorPlan", {10, 0, 1.5f}, 0, true, false, false},
                      StopCase{"CentreBeyondItsEnd", {14.5f, 0, 0}, 0, true, false, false},
                      StopCase{"BeforeTheLevelStarts", {10, 0, 0}, 0, false, false, false},
                      StopCase{"WhileBeingPutBack", {10, 0, 0}, 0, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Another body standing in the zone, or the car once the level has ended, ends nothing (more).
TEST_F(StopZoneWorld, EndsTheLevelOnceAndOnlyForThePlayersCar) {
    controller->canControl = true;
    car->transform().SetPosition({10, 0, 0});
    car->tag = "Untagged";
    zone->OnTriggerStay(*car);
    EXPECT_FALSE(finish->levelFinishedShown());
    car->tag = "PlayerCar";
    PrefsStore::SetInt("Coins", 0);
    zone->OnTriggerStay(*car);
    zone->OnTriggerStay(*car);
    EXPECT_TRUE(finish->levelFinishedShown());
    EXPECT_EQ(PrefsStore::GetInt("Coins"), LevelFinish::FinishReward(4) + 900) << "paid once";
}

} // namespace

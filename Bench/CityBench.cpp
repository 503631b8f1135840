// The cost of a frame of free ride in the city at its busiest: every traffic car driving round its
// block (the counter "trafficCars"), the people walking round the pavements, every junction's lights
// taking turns, the player's car driven along the city's route by the scripted driver. The frame holds
// the game logic and the physics step.

#include "Platform/Driving/DrivingRoute.h"
#include "Platform/Driving/ScriptedDriver.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/WaypointFollower.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneManager.h"
#include "Scripts/Flow/GameplayType.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace rw;

namespace {

constexpr float Frame = 0.02f; // one fixed step per frame

struct City {
    ScopedPrefs prefs;
    std::unique_ptr<Engine> engine;

    City() {
        PrefsStore::SetInt("currentSelectedCar", 15);
        PrefsStore::SetInt("GameplayType", GameplayType::FreeRide);
        engine = std::make_unique<Engine>();
        engine->scenes().LoadScene("GameScene");
        engine->scenes().FrameEnd();
        auto& driver = GameObject::Create("Autopilot").AddComponent<ScriptedDriver>();
        driver.route = GameObject::FindObjectOfType<DrivingRoute>();
        for (int i = 0; i < 300; ++i) engine->Step(Frame); // the lights switching, the car under way
    }
};

void BM_CityFrameAtItsBusiest(benchmark::State& state) {
    City city;
    for (auto _ : state) city.engine->Step(Frame);
    state.counters["components"] = static_cast<double>(city.engine->componentCount());
    state.counters["colliders"] = static_cast<double>(PhysicsWorld::Of(*city.engine).colliderCount());
    int cars = 0;
    for (const WaypointFollower* follower : city.engine->EnabledComponents<WaypointFollower>())
        cars += follower->gameObject().CompareTag("Car");
    state.counters["trafficCars"] = cars;
}
// 2000 frames: 40 s of driving, well inside the route.
BENCHMARK(BM_CityFrameAtItsBusiest)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

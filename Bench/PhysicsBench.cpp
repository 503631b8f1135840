#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/WaypointFollower.h"
#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Platform/Resources.h"
#include "Platform/Vehicle/VehicleController.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace rw;

namespace {

// Counts what the zones hear, so that reporting is part of the work.
class ZoneCounter : public Component {
public:
    static inline long heard = 0;
    void OnTriggerEnter(GameObject&) override { ++heard; }
    void OnTriggerStay(GameObject&) override { ++heard; }
    void OnTriggerExit(GameObject&) override { ++heard; }
};
const auto registration = Reflect<ZoneCounter>("BenchZoneCounter");

// Keeps the player's car on a steady circle: half lock at 40 km/h.
class CircleDriver : public Component {
public:
    void Update() override {
        auto* car = gameObject().GetComponent<VehicleController>();
        car->steerInput = 0.5f;
        car->throttleInput = car->speed() < 40 ? 0.6f : 0.0f;
    }
};
const auto driverRegistration = Reflect<CircleDriver>("BenchCircleDriver");

// A lesson's worth of physics: the player's car circling on a ground box, 20 traffic cars (kinematic
// boxes) going round a 200 m square, and 200 trigger zones along the square that the traffic passes
// through.
struct Town {
    ScopedPrefs prefs;
    Engine engine{Engine::DefaultContentDir()};
    VehicleController* player = nullptr;

    Town() {
        GameObject& ground = GameObject::Create("Ground");
        ground.transform().localPosition = {0, -0.5f, 0};
        ground.AddComponent<BoxCollider>().size = {400, 1, 400};

        const std::array<Vector3, 4> corners{Vector3{-100, 0, -100}, Vector3{-100, 0, 100},
                                             Vector3{100, 0, 100}, Vector3{100, 0, -100}};
        std::array<Transform*, 4> waypoints{};
        for (std::size_t i = 0; i < corners.size(); ++i) {
            GameObject& w = GameObject::Create("Waypoint" + std::to_string(i));
            w.transform().localPosition = corners[i];
            waypoints[i] = &w.transform();
        }
        // Round the square, `at` metres (0 to 800) from the first corner, on side `side`.
        auto onSquare = [&](float at, std::size_t& side) {
            side = static_cast<std::size_t>(at / 200) % 4;
            const float along = at - 200.0f * static_cast<float>(side);
            const Vector3 from = corners[side], to = corners[(side + 1) % 4];
            return from + (to - from) * (along / 200);
        };
        for (int i = 0; i < 200; ++i) {
            std::size_t side;
            GameObject& zone = GameObject::Create("Zone" + std::to_string(i));
            zone.transform().localPosition = onSquare(4.0f * static_cast<float>(i), side) + Vector3{0, 1, 0};
            auto& box = zone.AddComponent<BoxCollider>();
            box.size = {3, 2, 3};
            box.isTrigger = true;
            zone.AddComponent<ZoneCounter>();
        }
        for (int i = 0; i < 20; ++i) {
            std::size_t side;
            GameObject& traffic = GameObject::Create("Traffic" + std::to_string(i));
            traffic.transform().localPosition = onSquare(40.0f * static_cast<float>(i) + 2, side);
            auto& body = traffic.AddComponent<Rigidbody>();
            body.mass = 1200;
            body.isKinematic = true;
            auto& shell = traffic.AddComponent<BoxCollider>();
            shell.center = {0, 0.8f, 0};
            shell.size = {1.8f, 1.4f, 4.4f};
            auto& follower = traffic.AddComponent<WaypointFollower>();
            follower.movementSpeed = 12;
            for (std::size_t k = 1; k <= 4; ++k) follower.waypoints.push_back(waypoints[(side + k) % 4]);
        }
        GameObject* car = Resources::Instantiate("car15");
        player = car->GetComponent<VehicleController>();
        player->SetCanControl(true);
        player->StartEngine(true);
        car->AddComponent<CircleDriver>();
        // Traffic under way, the car up to speed on its circle.
        for (int i = 0; i < 150; ++i) engine.Step(0.02f);
    }
};

// One frame holding one fixed step: the components' fixed updates (the car's drive, the traffic's
// moves), the physics step with its reports, then the frame's updates.
void BM_FrameWithOnePhysicsStep(benchmark::State& state) {
    Town town;
    for (auto _ : state) town.engine.Step(0.02f);
    state.counters["bodies"] = static_cast<double>(PhysicsWorld::Of(town.engine).bodyCount());
    state.counters["colliders"] = static_cast<double>(PhysicsWorld::Of(town.engine).colliderCount());
    state.counters["car_kmh"] = town.player->speed();
    state.counters["car_from_start_m"] = town.player->transform().position().magnitude();
    state.counters["reports/step"] =
        benchmark::Counter(static_cast<double>(ZoneCounter::heard), benchmark::Counter::kAvgIterations);
    ZoneCounter::heard = 0;
}
BENCHMARK(BM_FrameWithOnePhysicsStep)->Unit(benchmark::kMicrosecond);

// The physics world's step alone, on the same town (the traffic stands still).
void BM_PhysicsWorldStep(benchmark::State& state) {
    Town town;
    PhysicsWorld& world = PhysicsWorld::Of(town.engine);
    for (auto _ : state) world.FixedStep(0.02f);
}
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMicrosecond);

} // namespace

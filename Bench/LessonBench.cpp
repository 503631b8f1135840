// The cost of a lesson's game logic while the car drives: the test track holds every kind of rule
// zone, the scripted driver drives it. Game logic per frame = the whole frame minus its physics step.

#include "Platform/Driving/DrivingRoute.h"
#include "Platform/Driving/ScriptedDriver.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneManager.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace rw;

namespace {

constexpr float LessonFrame = 0.02f; // one fixed step per frame

struct Track {
    ScopedPrefs prefs;
    std::unique_ptr<Engine> engine;

    Track() {
        PrefsStore::SetInt("currentSelectedCar", 15);
        engine = std::make_unique<Engine>();
        engine->scenes().LoadScene("RuleTrack");
        engine->scenes().FrameEnd();
        auto& driver = GameObject::Create("Autopilot").AddComponent<ScriptedDriver>();
        driver.route = GameObject::FindObjectOfType<DrivingRoute>();
        for (int i = 0; i < 400; ++i) engine->Step(LessonFrame); // intro over, the car under way
    }
};

void BM_LessonFrameWithEveryRuleZone(benchmark::State& state) {
    Track track;
    for (auto _ : state) track.engine->Step(LessonFrame);
    state.counters["components"] = static_cast<double>(track.engine->componentCount());
    state.counters["colliders"] = static_cast<double>(PhysicsWorld::Of(*track.engine).colliderCount());
}
BENCHMARK(BM_LessonFrameWithEveryRuleZone)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_LessonPhysicsStepAlone(benchmark::State& state) {
    Track track;
    PhysicsWorld& physics = PhysicsWorld::Of(*track.engine);
    for (auto _ : state) physics.FixedStep(LessonFrame);
}
BENCHMARK(BM_LessonPhysicsStepAlone)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace

#include "Platform/ContentFile.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Platform/SceneManager.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace rw;

namespace {

class Idle : public Component {
public:
    void Update() override {}
    void Tick() {}
};
const auto idleRegistration = Reflect<Idle>("BenchIdle").Operation("Tick", &Idle::Tick);

// A content folder with one scene of `count` objects: groups of a parent with a behaviour and nine
// text labels, placed and named.
std::filesystem::path WriteLargeScene(int count) {
    // A folder of this run's own: benchmarks running side by side do not write each other's scenes.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("roadwise-bench-content-" + std::to_string(getpid()) + "-" + std::to_string(count));
    std::filesystem::create_directories(dir / "Scenes");
    std::filesystem::create_directories(dir / "Resources");
    std::ofstream(dir / "Scenes" / "BuildOrder.json") << R"({"scenes": ["Large"]})";
    Json objects = Json::array();
    for (int group = 0; group < count / 10; ++group) {
        Json children = Json::array();
        for (int i = 1; i < 10; ++i) {
            const std::string id = "label" + std::to_string(group * 10 + i);
            children.push_back(
                {{"id", id},
                 {"name", id},
                 {"position", {i, 0, group}},
                 {"components", {{{"type", "Text"}, {"text", "Label " + id}, {"fontSize", 18}}}}});
        }
        objects.push_back({{"name", "Group" + std::to_string(group)},
                           {"components", {{{"type", "BenchIdle"}}}},
                           {"children", children}});
    }
    std::ofstream(dir / "Scenes" / "Large.json") << Json{{"objects", objects}}.dump(1);
    return dir;
}

// Loading a scene of 1,000, 10,000 and 50,000 objects: the cost should grow with the count alone.
void BM_LoadScene(benchmark::State& state) {
    const auto content = WriteLargeScene(static_cast<int>(state.range(0)));
    {
        ScopedPrefs prefs;
        Engine engine(content);
        for (auto _ : state) {
            engine.scenes().LoadScene("Large"); // reads and checks the file
            engine.scenes().FrameEnd();         // replaces the previous copy and builds this one
        }
        state.counters["objects"] = static_cast<double>(engine.objects().size());
    }
    std::filesystem::remove_all(content);
}
BENCHMARK(BM_LoadScene)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// A frame of objects whose components do nothing in their update, 100 to an object: 1,000 and
// 100,000 of them.
void BM_FrameWithIdleComponents(benchmark::State& state) {
    ScopedPrefs prefs;
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count / 100; ++i) {
        GameObject& holder = GameObject::Create("Holder" + std::to_string(i));
        for (int j = 0; j < 100; ++j) holder.AddComponent<Idle>();
    }
    engine.Step(1.0f / 60);
    for (auto _ : state) engine.Step(1.0f / 60);
    state.counters["components"] = static_cast<double>(engine.componentCount());
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

// The same frame as a plain loop of virtual calls over objects made one after another, of two classes
// (the first half of one, the second of the other) as a game has many (outside the unnamed namespace, so that
// the compiler cannot tell which one a call reaches and call it directly).
struct Behaviour {
    virtual ~Behaviour() = default;
    virtual void Update() = 0;
};
// Each as big as the engine's idle component, so that both loops go through the same memory.
struct IdleBehaviour final : Behaviour {
    void Update() override {}
    std::byte state[sizeof(Idle) - sizeof(Behaviour)];
};
struct OtherIdleBehaviour final : Behaviour {
    void Update() override {}
    std::byte state[sizeof(Idle) - sizeof(Behaviour)];
};
void BM_FrameWithIdleComponents_Bare(benchmark::State& state) {
    std::vector<std::unique_ptr<Behaviour>> behaviours;
    for (int i = 0; i < state.range(0); ++i) {
        if (i >= state.range(0) / 2)
            behaviours.push_back(std::make_unique<OtherIdleBehaviour>());
        else
            behaviours.push_back(std::make_unique<IdleBehaviour>());
    }
    for (auto _ : state)
        for (const auto& b : behaviours) b->Update();
}
BENCHMARK(BM_FrameWithIdleComponents_Bare)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

namespace {

void BM_FrameWith10000ComponentsAnd10000PendingCalls(benchmark::State& state) {
    ScopedPrefs prefs;
    Engine engine;
    for (int i = 0; i < 100; ++i) {
        GameObject& holder = GameObject::Create("Holder" + std::to_string(i));
        for (int j = 0; j < 100; ++j) {
            auto& idle = holder.AddComponent<Idle>();
            idle.Invoke("Tick", 1e6f); // pending for the whole run
        }
    }
    engine.Step(1.0f / 60);
    for (auto _ : state) engine.Step(1.0f / 60);
    state.counters["components"] = static_cast<double>(engine.componentCount());
    state.counters["pending"] = static_cast<double>(engine.invokes().pendingCount());
}
BENCHMARK(BM_FrameWith10000ComponentsAnd10000PendingCalls)->Unit(benchmark::kMicrosecond);

} // namespace

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace rw;

namespace {

// Asking whether a kept pointer still names a live object, among 100,000 objects: one that lives and
// one that was destroyed and freed (a search would have to look at every object to say no).
void BM_AliveAmong100000Objects(benchmark::State& state) {
    ScopedPrefs prefs;
    Engine engine;
    std::vector<GameObject*> made;
    for (int i = 0; i < 100000; ++i) made.push_back(&engine.CreateObject("Prop", nullptr));
    GameObject* gone = made[made.size() / 2];
    GameObject::Destroy(gone);
    engine.Step(0.02f);
    const GameObject* live = made.back();
    const bool freed = state.range(0) != 0;
    for (auto _ : state) benchmark::DoNotOptimize(engine.Alive(freed ? gone : live));
}
BENCHMARK(BM_AliveAmong100000Objects)->ArgName("freed")->Arg(0)->Arg(1);

} // namespace

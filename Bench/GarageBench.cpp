#include "Platform/ColorPrefs.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/Collider.h"
#include "Platform/PrefsStore.h"
#include "Scripts/Garage/CarSelection.h"
#include "Scripts/Garage/CarsInfo.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace rw;

namespace {

// The garage over the game's twenty car templates, every car with a saved look (paint, gloss, print,
// stickers, wheels and their colour, engine, suspension, spoiler), the first one on show.
struct Garage {
    ScopedPrefs prefs;
    Engine engine{Engine::DefaultContentDir()};
    CarSelection* selection = nullptr;

    Garage() {
        GameObject& floor = GameObject::Create("Floor");
        floor.transform().SetLocalPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().size = {30, 1, 30};
        auto& catalogue = GameObject::Create("CarsInfo").AddComponent<CarsInfo>();
        catalogue.carinfo.resize(20);
        for (int id = 0; id < 20; ++id) {
            const std::string n = std::to_string(id);
            ColorPrefs::SetColor("CarColor_" + n, {0.2f, 0.4f, 0.8f, 1});
            PrefsStore::SetFloat("CarShine_" + n, 0.8f);
            PrefsStore::SetInt("CarPrintsCurrent_" + n, 2);
            PrefsStore::SetInt("CarStickersCurrent_" + n, 3);
            PrefsStore::SetInt("CarWheelsCurrent_" + n, 4);
            ColorPrefs::SetColor("CarWheelsColor_" + n, {0.9f, 0.7f, 0.2f, 1});
            PrefsStore::SetInt("CarEngine_" + n, 1);
            PrefsStore::SetFloat("CarSuspensionFront_" + n, 0.2f);
            PrefsStore::SetInt("CarSpoiler_" + n, 1);
        }
        selection = &GameObject::Create("CarSelectionScreen").AddComponent<CarSelection>();
        selection->SpawnPoint = &GameObject::Create("SpawnPoint");
        engine.Step(1.0f / 60);
    }
};

// A page turn: the car on show destroyed, the next one created at the spot and made the player's, and
// in the next frame dressed from its saved look by its applier.
void BM_GaragePageTurn(benchmark::State& state) {
    Garage garage;
    for (auto _ : state) {
        garage.selection->NextCar();
        garage.engine.Step(1.0f / 60);
    }
    state.counters["objects"] = static_cast<double>(garage.engine.objects().size());
}
BENCHMARK(BM_GaragePageTurn)->Unit(benchmark::kMillisecond);

} // namespace

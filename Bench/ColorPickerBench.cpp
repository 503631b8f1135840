// One change of a garage colour panel, as every drag of its pad or a slider makes: the car's paint,
// the colour saved to the preferences file, the panel's controls and its pad redrawn.

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsDatabase.h"
#include "Platform/PrefsStore.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/UiRect.h"
#include "Scripts/Garage/CarCustomization.h"
#include "Scripts/Garage/CarSelection.h"
#include "Scripts/Garage/ColorPicker.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace rw {
namespace {
namespace fs = std::filesystem;

// A body panel with all its controls, painting a car body, saving to a preferences file.
struct Panel {
    Panel() : db(folder() / "prefs.db") {
        PrefsStore::Use(&db);
        GameObject& body = GameObject::Create("Body");
        auto& renderer = body.AddComponent<MeshRenderer>();
        renderer.sharedMaterials = {std::make_shared<Material>("Trim"), std::make_shared<Material>("Paint")};

        GameObject& object = GameObject::Create("BodyColorPanel");
        object.SetActive(false);
        picker = &object.AddComponent<ColorPicker>();
        auto child = [&](const char* name) -> GameObject& {
            return GameObject::Create(name, &object.transform());
        };
        for (Ref<Slider>* slider : {&picker->Hue, &picker->R, &picker->G, &picker->B, &picker->H, &picker->S,
                                    &picker->V, &picker->A})
            *slider = &child("Slider").AddComponent<Slider>();
        picker->Hex = &child("Hex").AddComponent<InputField>();
        picker->CompareLook = {&child("Saved").AddComponent<Image>(),
                               &child("Current").AddComponent<Image>()};
        picker->TransparencyLook = &child("Alpha").AddComponent<Image>();
        GameObject& pad = child("Pad");
        picker->RectTransform = &pad.AddComponent<UiRect>();
        picker->Gradient = &pad.AddComponent<Image>();
        GameObject& handle = GameObject::Create("Handle", &pad.transform());
        handle.AddComponent<UiRect>();
        picker->ColorJoystick = &handle.AddComponent<Image>();
        // The garage shows a car whose paint is the body's second material.
        GameObject& car = GameObject::Create("Car");
        auto& applier = car.AddComponent<CarCustomization>();
        applier.CarBodyColor = &body;
        applier.CarBodyTextureNbr = 1;
        auto& garage = GameObject::Create("Garage").AddComponent<CarSelection>();
        garage.SetEnabled(false);
        garage.MenuSpawnedCar = &car;
        object.SetActive(true);
    }
    ~Panel() {
        PrefsStore::Use(nullptr);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    const fs::path& folder() {
        std::string pattern = (fs::temp_directory_path() / "roadwise-picker-bench-XXXXXX").string();
        if (folder_.empty() && mkdtemp(pattern.data())) folder_ = pattern;
        return folder_;
    }

    Engine engine;
    fs::path folder_;
    PrefsDatabase db;
    ColorPicker* picker = nullptr;
};

void BM_ColorChangeStep(benchmark::State& state) {
    Panel panel;
    if (!panel.db.durable()) {
        state.SkipWithError("could not open the preferences file");
        return;
    }
    float hue = 0;
    for (auto _ : state) {
        // A new colour each time, as a drag gives: each one a write to the file.
        hue = hue >= 0.99f ? 0 : hue + 0.01f;
        panel.picker->SetColor(hue, 0.8f, 0.9f, 1, true, true, true, true);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ColorChangeStep)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Of which the pad's 128 x 128 colours.
void BM_PadRedraw(benchmark::State& state) {
    Panel panel;
    for (auto _ : state) panel.picker->UpdateGradient();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PadRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rw

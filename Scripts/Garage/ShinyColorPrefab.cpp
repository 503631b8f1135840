#include "Scripts/Garage/ShinyColorPrefab.h"

#include "Platform/Reflection.h"
#include "Platform/Rendering/Material.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/CarCustomization.h"
#include "Scripts/Garage/ShopItem.h"

#include <tuple>

namespace rw {

static const auto shinyColorPrefabRegistration =
    Reflect<ShinyColorPrefab>("ShinyColorPrefab")
        .Field("CarId", &ShinyColorPrefab::CarId)
        .Field("PriceObj", &ShinyColorPrefab::PriceObj)
        .Field("CoinObj", &ShinyColorPrefab::CoinObj)
        .Field("Price", &ShinyColorPrefab::Price)
        .Field("MainSliderShiny", &ShinyColorPrefab::MainSliderShiny)
        .Field("MainSliderMetallic", &ShinyColorPrefab::MainSliderMetallic)
        .Field("MainInt", &ShinyColorPrefab::MainInt)
        .Field("DefaultMainSlider", &ShinyColorPrefab::DefaultMainSlider)
        .Operation("UpdateShininess", &ShinyColorPrefab::UpdateShininess)
        .Operation("PlusValShiny", &ShinyColorPrefab::PlusValShiny)
        .Operation("MinusValShiny", &ShinyColorPrefab::MinusValShiny)
        .Operation("PlusValMetallic", &ShinyColorPrefab::PlusValMetallic)
        .Operation("MinusValMetallic", &ShinyColorPrefab::MinusValMetallic)
        .Operation("UpdateCarGlossiness", &ShinyColorPrefab::UpdateCarGlossiness);

namespace {
constexpr std::string_view ShineProperty = "_Glossiness";
constexpr std::string_view MetallicProperty = "_Metallic";
} // namespace

Material* ShinyColorPrefab::TakePaint() {
    CarCustomization* car = GarageCar();
    if (!car) return nullptr;
    // Copied before the paint is asked for, so CarId is up to date even when nullptr comes back
    // for the paint.
    CarId = car->CarId;
    return car->PaintMaterial();
}

void ShinyColorPrefab::UpdateShininess() {
    const Material* paint = TakePaint();
    if (!paint) return;
    for (const auto& [slider, finish, property] :
         {std::tuple{MainSliderShiny, &SavedState::CarShine, ShineProperty},
          std::tuple{MainSliderMetallic, &SavedState::CarMetallic, MetallicProperty}})
        if (slider) slider->SetValue((*finish)(CarId).GetOr(paint->GetFloat(property)));
}

void ShinyColorPrefab::Step(Slider* slider, const PrefKeyFamily<float, 1>& finish, float step) {
    if (!slider || !TakePaint()) return;
    slider->SetValue(slider->value() + step);
    finish(CarId).Set(slider->value());
    UpdateCarGlossiness();
}

void ShinyColorPrefab::PlusValShiny() {
    Step(MainSliderShiny, SavedState::CarShine, MainInt);
}
void ShinyColorPrefab::MinusValShiny() {
    Step(MainSliderShiny, SavedState::CarShine, -MainInt);
}
void ShinyColorPrefab::PlusValMetallic() {
    Step(MainSliderMetallic, SavedState::CarMetallic, MainInt);
}
void ShinyColorPrefab::MinusValMetallic() {
    Step(MainSliderMetallic, SavedState::CarMetallic, -MainInt);
}

void ShinyColorPrefab::UpdateCarGlossiness() {
    Material* paint = TakePaint();
    if (!paint) return;
    if (const auto key = SavedState::CarShine(CarId); key.Has()) paint->SetFloat(ShineProperty, key.Get());
    if (const auto key = SavedState::CarMetallic(CarId); key.Has())
        paint->SetFloat(MetallicProperty, key.Get());
}

} // namespace rw

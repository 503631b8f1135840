/*
 * Drives the gloss and the metallic look of the shown car's paint from two sliders and their step
 * buttons. Loading goes from the store, or failing that from the material, to the sliders; a step
 * goes from the slider to the store and from there to the material. Both ways call TakePaint
 * before building a key, since it refreshes the CarId the key ends with.
 */
#include "Scripts/Garage/ShinyColorPrefab.h"

#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/Material.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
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
constexpr const char* Shine = "CarShine_";
constexpr const char* Metallic = "CarMetallic_";
constexpr std::string_view ShineProperty = "_Glossiness";
constexpr std::string_view MetallicProperty = "_Metallic";
} // namespace

// Names the right car only after TakePaint has run; before that, CarId may still be that of a car
// shown earlier.
std::string ShinyColorPrefab::CarKey(std::string_view text) const {
    return std::string(text) + std::to_string(CarId);
}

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
    for (const auto& [slider, text, property] :
         {std::tuple{MainSliderShiny, Shine, ShineProperty},
          std::tuple{MainSliderMetallic, Metallic, MetallicProperty}}) {
        const std::string key = CarKey(text);
        // Without a stored value the slider takes the material's own, so the first step starts
        // from the look the car already has. Nothing is stored by loading.
        if (slider)
            slider->SetValue(PrefsStore::HasKey(key) ? PrefsStore::GetFloat(key) : paint->GetFloat(property));
    }
}

// A missing slider or paint ends the step before anything is stored. The check also refreshes
// CarId for the key below.
void ShinyColorPrefab::Step(Slider* slider, std::string_view text, float step) {
    if (!slider || !TakePaint()) return;
    slider->SetValue(slider->value() + step);
    // The value is read back from the slider instead of being computed again, so the store holds
    // what the slider accepted. From 0.5 with MainInt at 0.1, a plus press asks for 0.6 and a
    // minus press for 0.4.
    PrefsStore::SetFloat(CarKey(text), slider->value());
    // Reads the stored values, so it has to follow the SetFloat above or the paint would lag one
    // step behind.
    UpdateCarGlossiness();
}

void ShinyColorPrefab::PlusValShiny() {
    Step(MainSliderShiny, Shine, MainInt);
}
void ShinyColorPrefab::MinusValShiny() {
    Step(MainSliderShiny, Shine, -MainInt);
}
void ShinyColorPrefab::PlusValMetallic() {
    Step(MainSliderMetallic, Metallic, MainInt);
}
void ShinyColorPrefab::MinusValMetallic() {
    Step(MainSliderMetallic, Metallic, -MainInt);
}

void ShinyColorPrefab::UpdateCarGlossiness() {
    Material* paint = TakePaint();
    if (!paint) return;
    // Each property is written only if its key exists. A car with a stored gloss but no stored
    // metallic value keeps the metallic value its material has.
    if (const std::string key = CarKey(Shine); PrefsStore::HasKey(key))
        paint->SetFloat(ShineProperty, PrefsStore::GetFloat(key));
    if (const std::string key = CarKey(Metallic); PrefsStore::HasKey(key))
        paint->SetFloat(MetallicProperty, PrefsStore::GetFloat(key));
}

} // namespace rw

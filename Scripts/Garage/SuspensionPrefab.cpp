/*
 * Drives the suspension sliders of the garage, shows their values on the car and sells the saving
 * of them. OnEnable takes the car's VehicleController and then calls UpdatePrices, which sets
 * CarId and loads the sliders from the saved preferences. The step and camber methods change only
 * the sliders and the car, so nothing is kept until BuyCarSuspension has taken the coins and
 * written the slider values.
 */
#include "Scripts/Garage/SuspensionPrefab.h"

#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleWheel.h"
#include "Scripts/Garage/CarCustomization.h"
#include "Scripts/Garage/ShopItem.h"

namespace rw {

static const auto suspensionPrefabRegistration =
    Reflect<SuspensionPrefab>("SuspensionPrefab")
        .Field("SuspensionNbr", &SuspensionPrefab::SuspensionNbr)
        .Field("CarId", &SuspensionPrefab::CarId)
        .Field("PriceObj", &SuspensionPrefab::PriceObj)
        .Field("CoinObj", &SuspensionPrefab::CoinObj)
        .Field("Price", &SuspensionPrefab::Price)
        .Field("MainSliderFront", &SuspensionPrefab::MainSliderFront)
        .Field("MainSliderRear", &SuspensionPrefab::MainSliderRear)
        .Field("SliderCamberFront", &SuspensionPrefab::SliderCamberFront)
        .Field("SliderCamberRear", &SuspensionPrefab::SliderCamberRear)
        .Field("MainInt", &SuspensionPrefab::MainInt)
        .Field("DefaultMainSlider", &SuspensionPrefab::DefaultMainSlider)
        .Field("currentCar", &SuspensionPrefab::currentCar)
        .Operation("UpdatePrices", &SuspensionPrefab::UpdatePrices)
        .Operation("PlusValFront", &SuspensionPrefab::PlusValFront)
        .Operation("MinusValFront", &SuspensionPrefab::MinusValFront)
        .Operation("PlusValRear", &SuspensionPrefab::PlusValRear)
        .Operation("MinusValRear", &SuspensionPrefab::MinusValRear)
        .Operation("PlusValCamberFront", &SuspensionPrefab::PlusValCamberFront)
        .Operation("PlusValCamberRear", &SuspensionPrefab::PlusValCamberRear)
        .Operation("BuyCarSuspension", &SuspensionPrefab::BuyCarSuspension);

namespace {
// Key beginnings, completed by CarKey. Saved settings are found by these exact texts, so changing
// one would lose the values players already have.
constexpr const char* FrontTravel = "CarSuspensionFront_";
constexpr const char* RearTravel = "CarSuspensionRear_";
constexpr const char* FrontCamber = "CarCamberFront_";
constexpr const char* RearCamber = "CarCamberRear_";
} // namespace

// Gives each car its own settings: with CarId 3, "CarCamberRear_" becomes "CarCamberRear_3". CarId
// must therefore be up to date before a key is built.
std::string SuspensionPrefab::CarKey(std::string_view text) const {
    return std::string(text) + std::to_string(CarId);
}

void SuspensionPrefab::OnEnable() {
    const CarCustomization* car = GarageCar();
    // Taken before UpdatePrices, because applying a stored camber there needs currentCar.
    currentCar = car ? car->gameObject().GetComponent<VehicleController>() : nullptr;
    UpdatePrices();
}

// With 0.08 stored the slider shows 0.08 and the result is true; with nothing stored it shows
// `absent` and the result is false. The result does not depend on the slider, which may be null.
bool SuspensionPrefab::Load(Slider* slider, std::string_view text, float absent) const {
    const std::string key = CarKey(text);
    const bool stored = PrefsStore::HasKey(key);
    if (slider) slider->SetValue(stored ? PrefsStore::GetFloat(key) : absent);
    return stored;
}

void SuspensionPrefab::UpdatePrices() {
    const CarCustomization* car = GarageCar();
    if (!car) return;
    // Has to come before the Load calls, whose keys are built from CarId; otherwise the sliders
    // would show the settings of the car shown before.
    CarId = car->CarId;
    if (const auto* entry =
            EntryAt(car->suspensionCollection, SuspensionNbr, "the suspension panel's number"))
        if (Price) Price->text = std::to_string(entry->Price);
    SetShown(PriceObj, true);
    SetShown(CoinObj, true);
    Load(MainSliderFront, FrontTravel, DefaultMainSlider);
    Load(MainSliderRear, RearTravel, DefaultMainSlider);
    // Camber is put on the car only when a value was stored, so a car without one keeps the camber
    // it came with although the slider shows 0.
    if (Load(SliderCamberFront, FrontCamber, 0)) PlusValCamberFront();
    if (Load(SliderCamberRear, RearCamber, 0)) PlusValCamberRear();
}

void SuspensionPrefab::StepTravel(Slider* slider, bool front, float step) {
    if (!slider) return;
    slider->SetValue(slider->value() + step);
    // Reads the value back from the slider instead of reusing the sum, so the car gets what the
    // slider really holds. From 0.10, a step of 0.05 asks for 0.15, and the minus buttons pass
    // -0.05.
    CarCustomization::SetSuspension(currentCar, front, slider->value());
}

void SuspensionPrefab::PlusValFront() {
    StepTravel(MainSliderFront, true, MainInt);
}
void SuspensionPrefab::MinusValFront() {
    StepTravel(MainSliderFront, true, -MainInt);
}
void SuspensionPrefab::PlusValRear() {
    StepTravel(MainSliderRear, false, MainInt);
}
void SuspensionPrefab::MinusValRear() {
    StepTravel(MainSliderRear, false, -MainInt);
}

void SuspensionPrefab::ApplyCamber(const Slider* slider, bool front) {
    if (!slider || !currentCar) return;
    // Comparing with `front` lets one loop serve both sliders: true picks the front wheels, false
    // every wheel that is not on the front axle.
    for (VehicleWheel* wheel : currentCar->gameObject().GetComponentsInChildren<VehicleWheel>(true))
        if (CarCustomization::OnFrontAxle(*wheel, currentCar) == front) wheel->camber = slider->value();
}

void SuspensionPrefab::PlusValCamberFront() {
    ApplyCamber(SliderCamberFront, true);
}
void SuspensionPrefab::PlusValCamberRear() {
    ApplyCamber(SliderCamberRear, false);
}

void SuspensionPrefab::BuyCarSuspension() {
    const CarCustomization* car = GarageCar();
    if (!car) return;
    CarId = car->CarId;
    // The price is looked up again from the car's collection, not read from the label, and without
    // an entry nothing is charged or saved.
    const auto* entry = EntryAt(car->suspensionCollection, SuspensionNbr, "the suspension panel's number");
    if (!entry) return;
    {
        const auto purchase = PrefsStore::Batch(); // paid and saved together, or neither
        // Leaves before any setting is written when the coins can't be taken; the sliders and the
        // car keep the values being tried.
        if (!TakeCoins(entry->Price)) return;
        const std::pair<const char*, const Slider*> settings[] = {{FrontTravel, MainSliderFront},
                                                                  {RearTravel, MainSliderRear},
                                                                  {FrontCamber, SliderCamberFront},
                                                                  {RearCamber, SliderCamberRear}};
        for (const auto& [text, slider] : settings) {
            const std::string key = CarKey(text);
            if (slider && PrefsStore::GetFloat(key) != slider->value())
                PrefsStore::SetFloat(key, slider->value());
        }
    }
    // Runs after the inner block has closed the batch, so the sliders are reloaded from the
    // finished purchase.
    UpdatePrices();
}

} // namespace rw

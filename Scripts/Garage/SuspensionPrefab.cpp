#include "Scripts/Garage/SuspensionPrefab.h"

#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleWheel.h"
#include "Scripts/Flow/SavedState.h"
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

void SuspensionPrefab::OnEnable() {
    const CarCustomization* car = GarageCar();
    // Taken before UpdatePrices, because applying a stored camber there needs currentCar.
    currentCar = car ? car->gameObject().GetComponent<VehicleController>() : nullptr;
    UpdatePrices();
}

bool SuspensionPrefab::Load(Slider* slider, const PrefKeyFamily<float, 1>& setting, float absent) const {
    const auto key = setting(CarId);
    if (slider) slider->SetValue(key.GetOr(absent));
    return key.Has();
}

void SuspensionPrefab::UpdatePrices() {
    const CarCustomization* car = GarageCar();
    if (!car) return;
    CarId = car->CarId;
    if (const auto* entry =
            EntryAt(car->suspensionCollection, SuspensionNbr, "the suspension panel's number"))
        if (Price) Price->text = std::to_string(entry->Price);
    SetShown(PriceObj, true);
    SetShown(CoinObj, true);
    Load(MainSliderFront, SavedState::CarSuspensionFront, DefaultMainSlider);
    Load(MainSliderRear, SavedState::CarSuspensionRear, DefaultMainSlider);
    if (Load(SliderCamberFront, SavedState::CarCamberFront, 0)) PlusValCamberFront();
    if (Load(SliderCamberRear, SavedState::CarCamberRear, 0)) PlusValCamberRear();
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
    const auto* entry = EntryAt(car->suspensionCollection, SuspensionNbr, "the suspension panel's number");
    if (!entry) return;
    {
        const auto purchase = PrefsStore::Batch(); // paid and saved together, or neither
        if (!TakeCoins(entry->Price)) return;
        const std::pair<const PrefKeyFamily<float, 1>&, const Slider*> settings[] = {
            {SavedState::CarSuspensionFront, MainSliderFront},
            {SavedState::CarSuspensionRear, MainSliderRear},
            {SavedState::CarCamberFront, SliderCamberFront},
            {SavedState::CarCamberRear, SliderCamberRear}};
        for (const auto& [setting, slider] : settings) {
            const auto key = setting(CarId);
            if (slider && key.Get() != slider->value()) key.Set(slider->value());
        }
    }
    UpdatePrices();
}

} // namespace rw

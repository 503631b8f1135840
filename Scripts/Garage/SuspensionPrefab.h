#pragma once

#include "Platform/Component.h"
#include "Platform/PrefKey.h"

namespace rw {

class CarCustomization;
class GameObject;
class Slider;
class Text;
class VehicleController;

// The suspension panel of the garage: sliders for the suspension travel of the front and the rear axle
// and the camber of the front and the other wheels of the car on show. Each change shows on the car at
// once; saving the settings costs the price of entry SuspensionNbr of the applier's suspensionCollection
// every time, and stores only the values that changed ("CarSuspensionFront_", "CarSuspensionRear_",
// "CarCamberFront_", "CarCamberRear_" + car).
class SuspensionPrefab : public Component {
public:
    int SuspensionNbr = 0;
    int CarId = 0;
    // Always shown.
    Ref<GameObject> PriceObj;
    Ref<GameObject> CoinObj;
    Ref<Text> Price;
    Ref<Slider> MainSliderFront;
    Ref<Slider> MainSliderRear;
    Ref<Slider> SliderCamberFront;
    Ref<Slider> SliderCamberRear;
    // The step of the plus and minus buttons.
    float MainInt = 0.05f;
    // The travel shown for a car with none stored.
    float DefaultMainSlider = 0.05f;
    // The car on show's, taken each time the panel is enabled.
    Ref<VehicleController> currentCar;

    void OnEnable() override;
    // Shows the price and loads the sliders.
    void UpdatePrices();
    void PlusValFront();
    void MinusValFront();
    void PlusValRear();
    void MinusValRear();
    // Apply the camber slider's value to the car; the slider is not stepped.
    void PlusValCamberFront();
    void PlusValCamberRear();
    void BuyCarSuspension();

private:
    // Steps a travel slider by `step` and sets the axle's travel to the slider's value.
    void StepTravel(Slider* slider, bool front, float step);
    void ApplyCamber(const Slider* slider, bool front);
    // The slider takes the car's stored value, or `absent`; says whether one was stored.
    bool Load(Slider* slider, const PrefKeyFamily<float, 1>& setting, float absent) const;
};

} // namespace rw

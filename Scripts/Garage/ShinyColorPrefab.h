#pragma once

#include "Platform/Component.h"
#include "Platform/PrefKey.h"

namespace rw {

class GameObject;
class Material;
class Slider;
class Text;

// The finish panel of the garage: sliders for the gloss and the metallic look of the car on show's
// paint. It is free and stores every step at once ("CarShine_", "CarMetallic_" + car).
class ShinyColorPrefab : public Component {
public:
    int CarId = 0;
    // Laid out with the panel; the panel leaves them as they are.
    Ref<GameObject> PriceObj;
    Ref<GameObject> CoinObj;
    Ref<Text> Price;
    Ref<Slider> MainSliderShiny;
    Ref<Slider> MainSliderMetallic;
    // The step of the plus and minus buttons.
    float MainInt = 0.1f;
    float DefaultMainSlider = 0.1f;

    void OnEnable() override { UpdateShininess(); }
    // Loads the two sliders: the stored values, or the paint's own.
    void UpdateShininess();
    void PlusValShiny();
    void MinusValShiny();
    void PlusValMetallic();
    void MinusValMetallic();
    // Puts the stored values on the paint.
    void UpdateCarGlossiness();

private:
    // The paint of the car on show (CarId copied from its applier), or nullptr.
    Material* TakePaint();
    void Step(Slider* slider, const PrefKeyFamily<float, 1>& finish, float step);
};

} // namespace rw

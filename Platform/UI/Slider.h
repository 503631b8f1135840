#pragma once

#include "Platform/UI/Selectable.h"
#include "Platform/UI/UiEvent.h"

namespace rw {

class UiRect;

// A control that picks a number between minValue and maxValue (whole numbers only, if asked) by
// dragging a handle. The value always reads within the range, whatever order its fields were set in.
class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    // What shows the value, when set: the fill's right anchor and the handle's anchors stand at the
    // value's share of the range across the slider.
    Ref<UiRect> fillRect;
    Ref<UiRect> handleRect;
    // Fired with the new value when SetValue changes it.
    UiEvent<float> onValueChanged;

    float value() const { return Fit(value_); }
    // Fits the value to the range and fires onValueChanged if that changes the value.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

    // The value as a share of the range, 0 to 1 (where the handle sits).
    float normalizedValue() const;
    void SetNormalizedValue(float share);

    // The fill and the handle show the value from the start.
    void Awake() override { ShowValue(); }

private:
    static const bool registered_; // in Slider.cpp, where it may name value_
    float Fit(float v) const;
    void ShowValue() const;
    float value_ = 0;
};

} // namespace rw

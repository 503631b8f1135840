#include "Platform/UI/Slider.h"

#include "Platform/UI/UiRect.h"

#include <algorithm>
#include <cmath>

namespace rw {

const bool Slider::registered_ = (Reflect<Slider>("Slider")
                                      .Extends<Selectable>()
                                      .Field("minValue", &Slider::minValue)
                                      .Field("maxValue", &Slider::maxValue)
                                      .Field("wholeNumbers", &Slider::wholeNumbers)
                                      .Field("fillRect", &Slider::fillRect)
                                      .Field("handleRect", &Slider::handleRect)
                                      .Field("value", &Slider::value_)
                                      .Field("onValueChanged", &Slider::onValueChanged)
                                      .Operation("SetValue", &Slider::SetValue),
                                  true);

float Slider::Fit(float v) const {
    const float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
    // A NaN would pass through std::clamp, as comparisons with it are false.
    if (std::isnan(v)) v = low;
    if (wholeNumbers) v = std::round(v);
    return std::clamp(v, low, high);
}

void Slider::SetValue(float v) {
    const float before = value();
    value_ = Fit(v);
    ShowValue();
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Fit(v);
    ShowValue();
}

void Slider::ShowValue() const {
    const float share = normalizedValue();
    if (fillRect) fillRect->anchorMax.x = share;
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = share;
}

float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    // Works for a reversed range too: from 10 down to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
    // An empty range gives 0 instead of dividing by zero.
    return span == 0 ? 0 : (value() - minValue) / span;
}

void Slider::SetNormalizedValue(float share) {
    SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(share));
}

} // namespace rw

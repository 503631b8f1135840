/*
 * Carries a number both ways between a slider and an input field. LateUpdate compares the slider's
 * value with shown_ and calls Show on a difference; TypeNumber parses the text, sets the slider if
 * it can and calls Show either way, so refused text is replaced.
 */
#include "Platform/UI/SliderNumber.h"

#include "Platform/Reflection.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Slider.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rw {

static const auto sliderNumberRegistration =
    Reflect<SliderNumber>("SliderNumber")
        .Field("slider", &SliderNumber::slider)
        .Field("field", &SliderNumber::field)
        .Field("scale", &SliderNumber::scale, FieldLimits::Above(0))
        .Field("decimals", &SliderNumber::decimals, FieldLimits::AtLeast(0))
        .Operation("TypeNumber", &SliderNumber::TypeNumber);

void SliderNumber::LateUpdate() {
    if (slider && slider->value() != shown_) Show();
}

void SliderNumber::Show() {
    if (!slider || !field) return;
    shown_ = slider->value();
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(shown_ * scale));
    field->SetTextWithoutNotify(text);
}

void SliderNumber::TypeNumber(std::string text) {
    if (!slider) return;
    const auto first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    float number = 0;
    // The whole trimmed text must be used up: at a scale of 255, " 51 " sets the slider to 0.2,
    // while "51a" stops at the a and is refused.
    const bool parsed =
        first != std::string::npos &&
        std::from_chars(text.data() + first, text.data() + last + 1, number).ptr == text.data() + last + 1;
    if (parsed && std::isfinite(number)) slider->SetValue(number / scale);
    Show();
}

} // namespace rw

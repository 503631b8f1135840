#pragma once

#include "Platform/Component.h"

#include <string>

namespace rw {

class InputField;
class Slider;

// A slider's number in an input field beside it, to read and to type: the field shows the slider's
// value times `scale`, with `decimals` places, whenever the value changes; a number typed into it
// sets the slider to that number divided by `scale` (held within the slider's range), as a drag
// would, firing the slider's calls. Text that is no number puts the slider's number back. The
// scene wires the field's onEndEdit to TypeNumber.
class SliderNumber : public Component {
public:
    Ref<Slider> slider;
    Ref<InputField> field;
    // The number shown for a value of 1: 255 for a colour byte, 360 for degrees, 100 for a percentage.
    float scale = 1;
    int decimals = 0;

    void TypeNumber(std::string text);

    void OnEnable() override { Show(); }
    void LateUpdate() override;

private:
    void Show();
    // The value the field last showed.
    float shown_ = 0;
};

} // namespace rw

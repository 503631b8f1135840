#pragma once

#include "Platform/Component.h"

namespace rw {

class Text;

// The number plate of the garage: shows the stored driver name, else keeps its own text.
class CarPlate : public Component {
public:
    Ref<Text> CarPlatetxt;

    void Start() override;
};

} // namespace rw

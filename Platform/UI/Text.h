#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"

#include <string>

namespace rw {

// A text label of the user interface.
class Text : public Component {
public:
    std::string text;
    Color color = Color::black();
    int fontSize = 14;
};

} // namespace rw

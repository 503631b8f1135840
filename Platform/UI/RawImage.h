#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"

#include <string>

namespace rw {

// A user-interface element showing a whole texture, tinted.
class RawImage : public Component {
public:
    std::string texture;
    Color color = Color::white();
};

} // namespace rw

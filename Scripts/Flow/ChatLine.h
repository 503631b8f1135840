#pragma once

#include "Platform/Component.h"

#include <string>

namespace rw {

class Text;

// One line of the room browser's chat list, written on its own object's text.
class ChatLine : public Component {
public:
    Ref<Text> text;

    void Awake() override;
    void Line(std::string line);
};

} // namespace rw

#pragma once

#include "Platform/Backends/UiQuad.h"

#include <map>
#include <memory>
#include <string>

namespace rw {

// Pictures for the user interface's sprites, drawn by code (the game ships no picture files): white
// icons on a dark rounded tile for the dashboard ("ui/lights", "ui/indicator_left", "ui/hazard",
// "ui/seat_belt", ...), a star, and a dim backdrop for the loading screen's pictures. The quads tint
// them with the Image's colour. An empty sprite name is a plain rectangle (nullptr).
class UiSprites {
public:
    std::shared_ptr<const UiImage> Get(const std::string& sprite);

private:
    std::map<std::string, std::shared_ptr<const UiImage>> made_;
};

} // namespace rw

#pragma once

#include "Platform/Component.h"

#include <string>

namespace rw {

// The shape an object's MeshRenderer draws: a built-in mesh ("box", "cylinder", "plane", "ramp",
// "wheel") or the name of a mesh file.
class MeshFilter : public Component {
public:
    std::string mesh;
};

} // namespace rw

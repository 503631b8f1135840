#pragma once

#include "Platform/Rendering/Material.h"

#include <memory>
#include <string>

namespace rw::test {

// The gloss and metallic value a test car's paint is authored with.
constexpr float Authored = 0.42f;

// A material of that name, as a car's parts carry.
inline std::shared_ptr<Material> Named(const std::string& name) {
    return std::make_shared<Material>(name);
}

} // namespace rw::test

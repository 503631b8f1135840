#pragma once

#include <nlohmann/json.hpp>

namespace rw {
using Json = nlohmann::json;
}

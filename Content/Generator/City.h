// "GameScene": the city of free ride, offline and online.
#pragma once

#include "Content/Generator/SceneJson.h"

#include <string>

namespace scenegen {

void WriteCity(const J& city, const std::string& folder);

} // namespace scenegen

// "CarLineup": every car of the catalogue in rows under the same light, each on its own rims, seen
// from above at an angle by a still camera.
#pragma once

#include "Content/Generator/SceneJson.h"

#include <string>

namespace scenegen {

void WriteCarLineup(const J& catalogue, const std::string& folder);

} // namespace scenegen

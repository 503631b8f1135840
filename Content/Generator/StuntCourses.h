// The scenes of the three stunt and skill modes: one level object per level, side by side, each
// with its spawn point, gates, finish zone and route, built from the mode's description.
#pragma once

#include "Content/Catalogue/CarCatalogue.h"
#include "Content/Generator/SceneJson.h"

#include <filesystem>
#include <string>

namespace scenegen {

// "MegaRampScene": jumps from ramps over gaps onto landings, growing harder.
void WriteMegaRampScene(const J& description, const std::string& folder,
                        const rw::catalogue::Catalogue& cars);

// "BreakGameScene": braking to a stop inside a marked zone before a wall, cones or barriers.
void WriteBreakScene(const J& description, const std::string& folder, const rw::catalogue::Catalogue& cars);

// "ParkingScene": parking in a bay between barriers or parked cars (of the `models` folder).
void WriteParkingScene(const J& description, const std::string& folder, const std::filesystem::path& models,
                       const rw::catalogue::Catalogue& cars);

} // namespace scenegen

// "GameScene": the city of free ride, offline and online.
#pragma once

#include "Content/Generator/SceneJson.h"

#include <filesystem>
#include <string>

namespace scenegen {

// The streets, blocks, park, traffic lights, traffic cars and the scripted driver's route of the
// description's "city"; the car models' wheel places come from `models`. A description it cannot
// use is an error.
void WriteCity(const J& city, const std::string& folder, const std::filesystem::path& models);

} // namespace scenegen

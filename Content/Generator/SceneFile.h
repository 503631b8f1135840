// Scene files as the generator writes them: objects indented, arrays of plain values on one line,
// so that a change to a level makes a readable diff.
#pragma once

#include "Content/Generator/SceneJson.h"

#include <string>

namespace scenegen {

// Writes `value` as such a file at `path`.
void WriteJsonFile(const std::string& path, const J& value);

// Writes the scene file `name`.json of the objects into the folder.
void WriteScene(const std::string& folder, const std::string& name, const J& objects);

} // namespace scenegen

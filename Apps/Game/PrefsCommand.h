#pragma once

#include <string>
#include <vector>

namespace rw {

// "roadwise prefs dump|set ...": reads or writes the saved state from the command line.
int RunPrefsCommand(const std::vector<std::string>& args);

} // namespace rw

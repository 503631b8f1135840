#pragma once

#include <string>
#include <vector>

namespace rw {

// "roadwise analytics dump ...": prints the local log of gameplay events, one JSON object a line.
int RunAnalyticsCommand(const std::vector<std::string>& args);

} // namespace rw

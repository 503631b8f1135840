#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace rw {

using Json = nlohmann::json;

// How deep arrays and objects may nest in JSON from outside the program. The game's own files nest
// fewer than 20 deep; the limit keeps every reader that walks a document recursively far from the end
// of the stack.
inline constexpr std::size_t MaxJsonDepth = 256;

// Parses JSON from outside the program: a content file, a line of a script. Text nested deeper than
// MaxJsonDepth is refused before it is parsed. Every problem is a ContentError
// "<source>: line L, column C: <what>", lines counted from `firstLine`.
Json ParseJson(std::string_view text, const std::string& source, int firstLine = 1);

// The whole text of a file from outside the program. A file that cannot be read (missing, a folder)
// is a ContentError naming it.
std::string ReadTextFile(const std::filesystem::path& file);

} // namespace rw

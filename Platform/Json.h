#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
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

// Parses JSON from outside the program as ParseJson does, with the same errors, but hands each element
// of the array under `key` of the top-level object to `element` with its number as soon as it has been
// read, and frees it then, so that a large array is never held whole. The document returned holds the
// array empty. When the key stands twice, the numbers start again at 0 (the later value is the one kept).
Json ParseJsonElements(std::string_view text, const std::string& source, std::string_view key,
                       const std::function<void(Json& element, std::size_t number)>& element);

// The whole text of a file from outside the program. A file that cannot be read (missing, a folder)
// is a ContentError naming it.
std::string ReadTextFile(const std::filesystem::path& file);

} // namespace rw

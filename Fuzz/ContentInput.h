#pragma once

// The scene and template targets: the text as the game reads a content file of that kind.

#include <cstddef>
#include <cstdint>

namespace rw::fuzz {

enum class ContentKind { Scene, Template };

// Checks the text as the loader does and, when it is taken, builds its objects into an engine on the
// game's content, runs one frame on them and takes them down again.
void ReadContent(ContentKind kind, const std::uint8_t* data, std::size_t size);

} // namespace rw::fuzz

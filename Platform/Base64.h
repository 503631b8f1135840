#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rw::Base64 {

// Standard Base64 (RFC 4648 alphabet), "=" padded, no line breaks.
std::string Encode(std::span<const std::uint8_t> bytes);

// Accepts only what Encode writes: a length that is a multiple of 4, alphabet characters and at most two
// "=" at the end; no whitespace. Unused bits of the last character are ignored. nullopt for anything else.
std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);

} // namespace rw::Base64

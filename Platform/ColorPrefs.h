#pragma once

#include "Platform/Math.h"

#include <string>
#include <string_view>

namespace rw {

// Colours kept in the preferences store. A colour is stored as the Base64 of a 17-byte block: a marker
// byte 0 (an array of floats), then red, green, blue and alpha as little-endian IEEE-754 binary32; always
// 24 characters, e.g. opaque red is "AAAAgD8AAAAAAAAAAAAAgD8=".
class ColorPrefs {
public:
    static void SetColor(std::string_view key, Color c);
    // (0,0,0,0) when the key is absent or its value is not a stored colour.
    static Color GetColor(std::string_view key);
    static Color GetColor(std::string_view key, Color defaultColor);

    static std::string Encode(Color c);
    // Reads a stored colour; a value that is not one logs an error naming `key` and reads as (0,0,0,0).
    // More than four floats is still a colour (the rest are ignored); fewer reads as (0,0,0,0) silently.
    static Color Decode(std::string_view text, std::string_view key);
};

} // namespace rw

#pragma once

#include <stdexcept>
#include <string>

namespace rw {

// A scene, template or other content file that cannot be used as it stands. The message names the
// file, the position in it and what is wrong.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

// Throws the ContentError "<file>: <what>".
[[noreturn]] inline void ThrowContentError(const std::string& file, const std::string& what) {
    throw ContentError(file + ": " + what);
}

} // namespace rw

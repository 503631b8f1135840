#pragma once

// `PROGRAM --version`, alike for every program: prints "PROGRAM VERSION". The program's build defines
// ROADWISE_VERSION (roadwise_versioned_program in the top CMakeLists.txt).

#include <cstdio>
#include <string_view>

namespace rw {

// Whether the command line asks for the version alone; printed then.
inline bool PrintedVersion(int argc, char** argv, const char* program) {
    if (argc != 2 || std::string_view(argv[1]) != "--version") return false;
    std::printf("%s %s\n", program, ROADWISE_VERSION);
    return true;
}

} // namespace rw

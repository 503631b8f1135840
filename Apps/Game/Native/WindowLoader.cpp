#include "Apps/Game/WindowLoader.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace rw {

int RunWindowGame(GameOptions options) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // Beside the program in the build tree, in the folder of modules once installed.
    constexpr const char* name = "roadwise_window_game.so";
    std::filesystem::path module = program.parent_path() / name;
    std::error_code unseen;
    if (!std::filesystem::exists(module, unseen))
        module = (program.parent_path() / ROADWISE_INSTALLED_MODULES / name).lexically_normal();
    // Kept open for the rest of the run: the window's libraries stay until the program ends.
    void* handle = error ? nullptr : dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* run = handle ? reinterpret_cast<RunWindowGameFunction>(dlsym(handle, RunWindowGameName)) : nullptr;
    if (!run) {
        std::fprintf(stderr, "roadwise: the window cannot be opened: %s\n",
                     error ? error.message().c_str() : dlerror());
        return 2;
    }
    return run(&options);
}

} // namespace rw

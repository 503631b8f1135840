#include "Apps/Game/WindowLoader.h"

// The window module is linked into the page's program (WindowModule.cpp).
extern "C" int roadwise_run_window_game(rw::GameOptions* options);

namespace rw {

int RunWindowGame(GameOptions options) {
    return roadwise_run_window_game(&options);
}

} // namespace rw

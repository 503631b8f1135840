// The window module's door: the game program opens the module and runs the window game through it.

#include "Apps/Game/FrameLoop.h"
#include "Apps/Game/WindowGame.h"
#include "Apps/Game/WindowLoader.h"

extern "C" int roadwise_run_window_game(rw::GameOptions* options) {
    return rw::PlayToTheEnd(std::make_unique<rw::WindowGame>(std::move(*options)));
}

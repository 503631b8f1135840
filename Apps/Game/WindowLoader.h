#pragma once

#include "Apps/Game/Options.h"

namespace rw {

// The function the window module holds under this name.
using RunWindowGameFunction = int (*)(GameOptions*);
inline constexpr const char* RunWindowGameName = "roadwise_run_window_game";

// Opens the window module beside the program and runs the game in a window (WindowGame); 2 when the
// module cannot be opened.
int RunWindowGame(GameOptions options);

} // namespace rw

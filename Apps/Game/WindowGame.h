#pragma once

#include "Apps/Game/Options.h"

namespace rw {

// Runs the game in a window at real time: the same run as HeadlessGame (its options, its output
// lines and its summary, with the renderer's numbers added), one frame of the fixed length per
// shown frame. A screenshot ends the run once it is written.
class WindowGame {
public:
    explicit WindowGame(GameOptions options) : options_(std::move(options)) {}
    // 0, or 2 when there is no display, a content file cannot be used, the screenshot cannot be
    // written or the checkpoint it waits for is not passed in time.
    int Run();

private:
    GameOptions options_;
};

} // namespace rw

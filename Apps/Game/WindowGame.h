#pragma once

#include "Apps/Game/FrameLoop.h"
#include "Apps/Game/Options.h"

#include <memory>

namespace rw {

// Runs the game in a window at real time: the same run as HeadlessGame (its options, its output
// lines and its summary, with the renderer's numbers added), one frame of the fixed length per
// shown frame. A screenshot ends the run once it is written. The host's frame loop steps it
// (PlayToTheEnd).
class WindowGame final : public SteppedRun {
public:
    explicit WindowGame(GameOptions options);
    ~WindowGame() override;

    // Opens the window; false when there is none to be had or the game cannot start.
    bool Start() override;
    bool Step() override;
    // 0, or 2 when there is no display, a content file cannot be used, the screenshot cannot be
    // written or the checkpoint it waits for is not passed in time.
    int Finish() override;
    bool paced() const override { return true; }

private:
    // The window, its renderer and the game it shows, from the start to the end of the run.
    struct Shown;

    GameOptions options_;
    std::unique_ptr<Shown> shown_;
};

} // namespace rw

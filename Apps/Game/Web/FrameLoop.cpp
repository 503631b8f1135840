#include "Apps/Game/FrameLoop.h"

#include <emscripten.h>

#include <chrono>

namespace rw {
namespace {

// The run the page plays: one at a time, from main to the program's end.
std::unique_ptr<SteppedRun> playing;
bool started = false;

// A run that is not paced steps frames for this long in each of the browser's turns, then lets the
// browser have its turn (its console, its timers).
constexpr std::chrono::milliseconds UnpacedTurn{10};

// The page writes what the game saved in the browser's turn to the browser's persistent storage (the
// page's keepSaves; under Node there is none).
void KeepSaves() {
    EM_ASM(if (Module.keepSaves) Module.keepSaves(););
}

void End() {
    emscripten_cancel_main_loop();
    const int exitCode = playing->Finish();
    playing.reset();
    KeepSaves();
    emscripten_force_exit(exitCode);
}

void Frame() {
    if (!started) {
        started = true;
        if (!playing->Start()) return End();
    }
    const auto until = std::chrono::steady_clock::now() + UnpacedTurn;
    do {
        if (!playing->Step()) return End();
    } while (!playing->paced() && std::chrono::steady_clock::now() < until);
    KeepSaves();
}

} // namespace

int PlayToTheEnd(std::unique_ptr<SteppedRun> run) {
    const bool paced = run->paced();
    playing = std::move(run);
    emscripten_set_main_loop(Frame, 0, false);
    // A run that is not paced does not wait for the screen's next frame.
    if (!paced) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    return 0;
}

} // namespace rw

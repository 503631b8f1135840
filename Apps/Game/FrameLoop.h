#pragma once

#include <memory>

namespace rw {

// A run of the game that the host's frame loop drives, one frame at a time.
class SteppedRun {
public:
    virtual ~SteppedRun() = default;
    // False when the run is over before its first frame.
    virtual bool Start() = 0;
    // One frame; false once the run is over.
    virtual bool Step() = 0;
    // Ends the run; the program's exit code.
    virtual int Finish() = 0;
    // Whether the frames keep to the screen's pace (a window), or follow one another as fast as they
    // can (headless).
    virtual bool paced() const = 0;
};

// Plays the run to its end on the host's frame loop. Natively the loop blocks and this returns the
// run's exit code. In a browser the page's frame callback drives the frames: this returns at once, and
// the program ends with the run's exit code when the run is over.
int PlayToTheEnd(std::unique_ptr<SteppedRun> run);

} // namespace rw

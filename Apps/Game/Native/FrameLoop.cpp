#include "Apps/Game/FrameLoop.h"

namespace rw {

int PlayToTheEnd(std::unique_ptr<SteppedRun> run) {
    if (run->Start())
        while (run->Step()) {
        }
    return run->Finish();
}

} // namespace rw

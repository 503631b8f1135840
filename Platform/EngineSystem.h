#pragma once

namespace rw {

// A part of the engine that works on the frame loop beside the components (physics, rendering, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Once per fixed step, after the components' FixedUpdate.
    virtual void FixedStep(float /*seconds*/) {}
    // Once per frame, after LateUpdate.
    virtual void FrameEnd() {}
};

} // namespace rw

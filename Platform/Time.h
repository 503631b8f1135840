#pragma once

#include <cstdint>

namespace rw {

// Frame timing. The engine advances it by the frame lengths it is given; nothing here reads the clock.
class Time {
public:
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    // Seconds of game time since the engine started (stands still while the time scale is 0).
    static double time() { return time_; }
    // Seconds of frame time since the engine started, whatever the time scale.
    static double unscaledTime() { return unscaledTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static std::int64_t frameCount() { return frameCount_; }
    static bool inFixedTimeStep() { return inFixedStep_; }

private:
    friend class Engine;
    static void Reset();

    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline float timeScale_ = 1;
    static inline std::int64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

} // namespace rw

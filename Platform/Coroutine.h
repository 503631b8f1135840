#pragma once

#include <coroutine>
#include <cstdint>

namespace rw {

// What a suspended step sequence waits for.
struct WaitCondition {
    enum class Kind { NextFrame, GameTime, UnscaledTime };
    Kind kind = Kind::NextFrame;
    double until = 0;       // for the two time kinds
    std::int64_t frame = 0; // the frame in which it suspended, for NextFrame
};

// A step sequence written as a C++20 coroutine. A component starts it with StartCoroutine:
//
//   Task NativeAdLoading::ReleaseLoadedScene() {
//       co_await WaitForSeconds{0.1f};
//       SceneLoader::Instance().allowSceneActivation = true;
//   }
class Task {
public:
    struct promise_type {
        WaitCondition wait;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Task& operator=(Task&&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine over to whoever runs it.
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Task(Handle h) : handle_(h) {}
    Handle handle_;
};

// Waits the given seconds of game time (stopped while the time scale is 0).
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits the given seconds of unscaled time.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits until the next frame.
struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

} // namespace rw

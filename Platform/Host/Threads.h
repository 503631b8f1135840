#pragma once

// Work that runs beside the frame loop. The native game gives it a thread of its own; the web build has
// no threads (a page served without cross-origin isolation cannot start any), so there the work is
// done at once, on the caller's thread, before the call returns.

#include <functional>
#include <future>
#include <thread>
#include <type_traits>
#include <utility>

namespace rw {

// Whether this build runs threads (a fact of the build: Host/Native or Host/Web).
bool HostHasThreads();

// One piece of work, as a std::thread is; joined (or already done) before it goes.
class BackgroundWork {
public:
    BackgroundWork() = default;
    explicit BackgroundWork(std::function<void()> work) {
        if (HostHasThreads())
            thread_ = std::thread(std::move(work));
        else
            work();
    }
    BackgroundWork(BackgroundWork&&) noexcept = default;
    BackgroundWork& operator=(BackgroundWork&&) noexcept = default;
    ~BackgroundWork() {
        if (thread_.joinable()) thread_.join();
    }

    // Whether the work may still be running.
    bool joinable() const { return thread_.joinable(); }
    // Waits for the work to end.
    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

// The result of `work` (or what it threw), worked out beside the frame loop.
template <class Work> std::shared_future<std::invoke_result_t<Work>> WorkOutBeside(Work work) {
    if (HostHasThreads()) return std::async(std::launch::async, std::move(work)).share();
    std::packaged_task<std::invoke_result_t<Work>()> task(std::move(work));
    auto result = task.get_future().share();
    task();
    return result;
}

} // namespace rw

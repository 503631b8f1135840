/*
 * Each await_suspend stores a wait condition in the suspending coroutine's promise and returns
 * void, so control goes back to whoever resumed it. Whoever runs the sequence reads that condition
 * to choose when to resume.
 */
#include "Platform/Coroutine.h"

#include "Platform/Debug.h"
#include "Platform/Time.h"

#include <exception>

namespace rw {

void Task::promise_type::unhandled_exception() {
    // Rethrowing recovers the exception's type; not letting it escape ends the sequence at its
    // final suspend point.
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("A step sequence stopped on an error: ") + e.what());
    } catch (...) {
        Debug::LogError("A step sequence stopped on an unknown error");
    }
}

void WaitForSeconds::await_suspend(Task::Handle h) const {
    h.promise().wait = {WaitCondition::Kind::GameTime, Time::time() + seconds, Time::frameCount()};
}

void WaitForSecondsRealtime::await_suspend(Task::Handle h) const {
    h.promise().wait = {WaitCondition::Kind::UnscaledTime, Time::unscaledTime() + seconds,
                        Time::frameCount()};
}

void WaitForNextFrame::await_suspend(Task::Handle h) const {
    h.promise().wait = {WaitCondition::Kind::NextFrame, 0, Time::frameCount()};
}

} // namespace rw

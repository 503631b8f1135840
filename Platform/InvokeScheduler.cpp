/*
 * Keeps delayed calls in a queue ordered by due time and runs those that are due, sharing each one
 * with its owner, so that its cancelled flag is enough to have it dropped when it comes up.
 */
#include "Platform/InvokeScheduler.h"

#include "Platform/Component.h"
#include "Platform/Debug.h"
#include "Platform/Reflection.h"

namespace rw {

void InvokeScheduler::Schedule(Component& owner, const OperationInfo& operation, double dueTime,
                               double repeatRate) {
    auto call =
        std::make_shared<PendingCall>(PendingCall{&owner, &operation, dueTime, repeatRate, nextOrder_++});
    owner.pendingCalls_.push_back(call);
    queue_.push(std::move(call));
}

void InvokeScheduler::RunDue(double now) {
    while (!queue_.empty() && queue_.top()->dueTime <= now + 1e-9) {
        std::shared_ptr<PendingCall> call = queue_.top();
        queue_.pop();
        if (call->cancelled) continue;
        Component& owner = *call->owner;
        const bool repeats = call->repeatRate > 0;
        if (!repeats) std::erase(owner.pendingCalls_, call);
        try {
            call->operation->call(owner, {});
        } catch (const std::exception& e) {
            Debug::LogError("Delayed call " + call->operation->name + " failed: " + e.what());
        }
        if (repeats && !call->cancelled) {
            // Counted from the due time, not from now, so missed repeats are made up: due at 0.25
            // with a rate of 0.25, a call runs four times in RunDue(1.0).
            call->dueTime += call->repeatRate;
            call->order = nextOrder_++;
            queue_.push(std::move(call));
        }
    }
}

} // namespace rw

#pragma once

#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

namespace rw {

class Component;
struct OperationInfo;

// A delayed or repeating call of an operation by name, owned by its component.
struct PendingCall {
    Component* owner;
    const OperationInfo* operation;
    double dueTime;
    double repeatRate; // 0 for a single call
    std::uint64_t order;
    bool cancelled = false;
};

// Runs delayed calls when game time reaches them, earliest first, in scheduling order on ties.
class InvokeScheduler {
public:
    void Schedule(Component& owner, const OperationInfo& operation, double dueTime, double repeatRate);
    void RunDue(double now);
    std::size_t pendingCount() const { return queue_.size(); }

private:
    struct Later {
        bool operator()(const std::shared_ptr<PendingCall>& a, const std::shared_ptr<PendingCall>& b) const {
            return a->dueTime != b->dueTime ? a->dueTime > b->dueTime : a->order > b->order;
        }
    };
    std::priority_queue<std::shared_ptr<PendingCall>, std::vector<std::shared_ptr<PendingCall>>, Later>
        queue_;
    std::uint64_t nextOrder_ = 0;
};

} // namespace rw

/*
 * Gives every component its common behaviour: switching on and off, calling operations later by
 * name, and running step sequences. The timing and the lifecycle calls are left to the current
 * Engine, while the component keeps its own flags and a list of pending calls. That list shares
 * its entries through shared pointers, so cancelling means marking an entry as well as dropping
 * it.
 */
#include "Platform/Component.h"

#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"

namespace rw {

Component::~Component() {
    // Another holder of a shared call can outlive the component, and the mark tells it that the
    // call is off.
    for (auto& call : pendingCalls_) call->cancelled = true;
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

std::string_view Component::typeName() const {
    return type_ ? std::string_view(type_->name) : "Component";
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    // The flag is stored before the early returns, so an object that is inactive or still being
    // built picks up the new value when it wakes.
    enabled_ = value;
    if (!gameObject_) return;
    Engine& engine = Engine::Current();
    engine.RunnersChanged();
    if (!gameObject_->activeInHierarchy() || engine.building()) return;
    if (value)
        engine.ActivateComponent(*this);
    else
        engine.DeactivateComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    // The null test on gameObject_ must stand before the calls made through it.
    return enabled_ && !destroyRequested_ && gameObject_ && !gameObject_->isDestroyed() &&
           gameObject_->activeInHierarchy();
}

void Component::Invoke(std::string_view operation, float delay) {
    // A rate of 0 makes it a single call.
    InvokeRepeating(operation, delay, 0.0f);
}

void Component::InvokeRepeating(std::string_view operation, float delay, float rate) {
    const OperationInfo* op = type_ ? type_->FindOperation(operation) : nullptr;
    // Calls made later pass no arguments, so an operation that takes some is refused here with an
    // error line.
    if (!op || op->arity != 0) {
        Debug::LogError(std::string(typeName()) + " has no operation without arguments named '" +
                        std::string(operation) + "' to call later");
        return;
    }
    if (destroyRequested_) return;
    // The due time is absolute: at game time 12 a delay of 3 gives 15. A negative rate becomes 0.
    Engine::Current().invokes().Schedule(*this, *op, Time::time() + delay, rate > 0 ? rate : 0.0);
}

void Component::CancelInvoke(std::string_view operation) {
    std::erase_if(pendingCalls_, [&](const std::shared_ptr<PendingCall>& call) {
        if (call->operation->name != operation) return false;
        // Marked before it leaves the list, because erasing drops only this component's share of
        // the call.
        call->cancelled = true;
        return true;
    });
}

void Component::CancelInvoke() {
    for (auto& call : pendingCalls_) call->cancelled = true;
    pendingCalls_.clear();
}

bool Component::IsInvoking(std::string_view operation) const {
    for (const auto& call : pendingCalls_)
        if (call->operation->name == operation) return true;
    return false;
}

bool Component::IsInvoking() const {
    return !pendingCalls_.empty();
}

void Component::StartCoroutine(Task sequence) {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("A step sequence of " + std::string(typeName()) + " on '" + gameObject_->name +
                          "' was not started: the component is inactive");
        return;
    }
    Engine::Current().StartCoroutine(*this, std::move(sequence));
}

void Component::StopAllCoroutines() {
    Engine::Current().StopCoroutines(*this);
}

// Out of line: the frame loop calls the steps through the table of the component's class, and a body
// it could see would tempt the compiler into testing every component for it first.
void Component::FixedUpdate() {}
void Component::Update() {}
void Component::LateUpdate() {}

} // namespace rw

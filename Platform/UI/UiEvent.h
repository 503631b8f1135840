#pragma once

#include "Platform/Json.h"
#include "Platform/Reflection.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace rw {

class GameObject;

// A call a scene file stores on a control's event: an operation of a component on an object, with
// fixed arguments (numbers, booleans, texts).
struct PersistentCall {
    Ref<GameObject> target;
    // The registered component type and operation names.
    std::string component;
    std::string operation;
    std::vector<Json> args;
    // The call gives no arguments and the operation takes one: it gets the event's own value.
    bool passesValue = false;
};

// What a control does when something happens to it (a button pressed, a slider moved): persistent
// calls from the scene file, in order, then listeners added by code. An event of a control with a
// value (`UiEvent<float>` for a slider) passes that value to its listeners, and to each persistent
// call that gives no arguments to an operation taking one.
//
// In a scene file:
//
//   "onClick": [{"target": {"ref": "menu"}, "component": "MenuScript", "op": "PlaySingle", "args": []}]
//
// Loading checks every call: a component type that is not registered, an operation it does not
// have, or arguments that do not match the operation are ContentErrors, as is a target object
// without that component. A call that cannot be made when the event fires (its target destroyed, an
// argument of the wrong kind) is logged as an error and the other calls still run.
template <class... Value> class UiEvent {
    static_assert(sizeof...(Value) <= 1, "an event passes at most one value");

public:
    using Listener = std::function<void(Value...)>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }

    void Invoke(const Value&... value) const;

    const std::vector<PersistentCall>& persistentCalls() const { return calls_; }
    std::size_t listenerCount() const { return listeners_.size(); }

private:
    friend struct FieldCodec<UiEvent>;
    std::vector<PersistentCall> calls_;
    std::vector<Listener> listeners_;
};

namespace detail {
// The control's value as its persistent calls get it. A whole number passes as one, so that a
// whole-number slider can reach an operation taking an int.
Json PassedValue(float value);
template <class V> Json PassedValue(const V& value) {
    return FieldCodec<V>::Write(value);
}
// Throws unless the component type has the operation and the call's arguments fit it; a call with no
// arguments to an operation taking one passes the event's own value when `eventHasValue`.
void CheckOperation(PersistentCall& call, bool eventHasValue);
// `value` is nullptr for events without one.
void RunPersistentCalls(std::span<const PersistentCall> calls, const Json* value);
void ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& out, ReferenceResolver& r,
                         bool eventHasValue);
Json WritePersistentCalls(std::span<const PersistentCall> calls);
} // namespace detail

template <class... Value> void UiEvent<Value...>::Invoke(const Value&... value) const {
    if constexpr (sizeof...(Value) == 1) {
        const Json passed = (detail::PassedValue(value), ...);
        detail::RunPersistentCalls(calls_, &passed);
    } else {
        detail::RunPersistentCalls(calls_, nullptr);
    }
    // A listener may add listeners: run the ones there were.
    const auto listeners = listeners_;
    for (const auto& listener : listeners) listener(value...);
}

template <class... Value> struct FieldCodec<UiEvent<Value...>> {
    static void Read(const Json& j, UiEvent<Value...>& out, ReferenceResolver& r) {
        detail::ReadPersistentCalls(j, out.calls_, r, sizeof...(Value) == 1);
    }
    static Json Write(const UiEvent<Value...>& v) { return detail::WritePersistentCalls(v.calls_); }
};

} // namespace rw

#include "Platform/UI/UiEvent.h"

#include "Platform/Debug.h"
#include "Platform/GameObject.h"

#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace rw {
namespace detail {
namespace {

std::string Describe(const PersistentCall& call) {
    return call.component + "." + call.operation;
}

// The resolver's callback keeps a reference to `call`, so the vector that holds it must not grow,
// be reassigned or go away until the targets are answered.
void ReadCall(const Json& j, PersistentCall& call, ReferenceResolver& r, bool eventHasValue,
              std::size_t index) {
    static const std::unordered_set<std::string> keys{"target", "component", "op", "args"};
    if (!j.is_object()) throw ContentError("expected a call {\"target\", \"component\", \"op\", \"args\"}");
    for (const auto& [key, value] : j.items())
        if (!keys.contains(key)) throw ContentError("unknown call property '" + key + "'");
    if (!j.contains("component") || !j["component"].is_string())
        throw ContentError("a call needs the \"component\" type name");
    if (!j.contains("op") || !j["op"].is_string())
        throw ContentError("a call needs the \"op\" operation name");
    call.component = j["component"].get<std::string>();
    call.operation = j["op"].get<std::string>();
    if (j.contains("args")) {
        const Json& args = j["args"];
        if (!args.is_array()) throw ContentError("expected \"args\" to be an array");
        for (const Json& arg : args)
            if (!arg.is_number() && !arg.is_boolean() && !arg.is_string())
                throw ContentError("the arguments of a call are numbers, booleans or texts");
        call.args.assign(args.begin(), args.end());
    }
    CheckOperation(call, eventHasValue);
    if (!j.contains("target") || j["target"].is_null())
        throw ContentError("a call to " + Describe(call) + " needs a \"target\" object");
    // Answered once the file's objects exist, after this call's own checks.
    r.Resolve(j["target"], [&call, index](GameObject* object) {
        // Runs after ReadPersistentCalls has left its try block, so the error below names the
        // call's index itself. A null object passes here and is logged when the call is run.
        call.target = object;
        if (object && !object->GetComponent(call.component))
            throw ContentError("call " + std::to_string(index) + ": object '" + object->name + "' has no " +
                               call.component + " component");
    });
}

} // namespace

// Needs the args filled in first, since their count decides the case. An operation of one
// argument, called with none from an event that carries a value, gets passesValue; with args [3]
// it gets 3 on each run instead.
void CheckOperation(PersistentCall& call, bool eventHasValue) {
    const TypeInfo* type = TypeRegistry::Instance().Find(call.component);
    if (!type) throw ContentError("no component type named '" + call.component + "'");
    const OperationInfo* op = type->FindOperation(call.operation);
    if (!op) throw ContentError(call.component + " has no operation '" + call.operation + "'");
    // Also lets an operation without arguments be called from an event with a value, which is then
    // dropped.
    if (call.args.size() == op->arity) return;
    if (call.args.empty() && op->arity == 1 && eventHasValue) {
        call.passesValue = true;
        return;
    }
    throw ContentError(Describe(call) + " takes " + std::to_string(op->arity) +
                       " argument(s), the call gives " + std::to_string(call.args.size()) +
                       (eventHasValue ? " (the event's own value can stand in for a single argument)" : ""));
}

Json PassedValue(float value) {
    // Whole values become JSON integers: 3.0 passes as 3, while 2.5 stays as it is. The checks for
    // finite and below 1e15 come before the cast, which would be undefined for NaN or a number too
    // large for 64 bits.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15f)
        return static_cast<std::int64_t>(value);
    return value;
}

void ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& out, ReferenceResolver& r,
                         bool eventHasValue) {
    if (!j.is_array()) throw ContentError("expected an array of calls");
    // Sized first: the targets are filled in later, into these places.
    out.assign(j.size(), PersistentCall{});
    for (std::size_t i = 0; i < j.size(); ++i) {
        try {
            ReadCall(j[i], out[i], r, eventHasValue, i);
        } catch (const ContentError& e) {
            throw ContentError("call " + std::to_string(i) + ": " + e.what());
        }
    }
}

Json WritePersistentCalls(std::span<const PersistentCall> calls) {
    Json out = Json::array();
    // passesValue isn't written: reading the empty args back through CheckOperation sets it again.
    for (const auto& call : calls)
        out.push_back({{"target", WriteObjectReference(call.target)},
                       {"component", call.component},
                       {"op", call.operation},
                       {"args", call.args}});
    return out;
}

void RunPersistentCalls(std::span<const PersistentCall> calls, const Json* value) {
    for (const PersistentCall& call : calls) {
        GameObject* target = call.target;
        if (!target) {
            Debug::LogError("The call to " + Describe(call) + " was not made: its target object is gone");
            continue;
        }
        Component* component = target->GetComponent(call.component);
        const TypeInfo* type = TypeRegistry::Instance().Find(call.component);
        const OperationInfo* op = type ? type->FindOperation(call.operation) : nullptr;
        if (!component || !op) {
            Debug::LogError("The call to " + Describe(call) + " was not made: '" + target->name +
                            "' has no " + call.component + " component");
            continue;
        }
        try {
            if (call.passesValue && value)
                op->call(*component, std::span<const Json>(value, 1));
            else
                op->call(*component, call.args);
        } catch (const ContentError& e) {
            Debug::LogError("The call to " + Describe(call) + " on '" + target->name +
                            "' failed: " + e.what());
        }
    }
}

} // namespace detail
} // namespace rw

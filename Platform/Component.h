#pragma once

#include "Platform/Coroutine.h"
#include "Platform/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rw {

class GameObject;
class Transform;
class TypeInfo;
struct PendingCall;

// A behaviour attached to an object. The engine calls the lifecycle steps in this order: Awake once
// when the object is first active, OnEnable on each activation, Start once before the first frame
// update, then FixedUpdate, Update and LateUpdate while active and enabled, OnDisable on each
// deactivation and OnDestroy at the end of the frame in which the component was destroyed.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const TypeInfo* typeInfo() const { return type_; }
    std::string_view typeName() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyRequested_; }

    // Calls the operation registered under `operation` after `delay` seconds of game time.
    void Invoke(std::string_view operation, float delay);
    // Then again every `rate` seconds until cancelled.
    void InvokeRepeating(std::string_view operation, float delay, float rate);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;
    bool IsInvoking() const;

    // Runs a step sequence until its first wait; the engine resumes it after each wait. It ends with
    // the component, or when the object is deactivated.
    void StartCoroutine(Task sequence);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contacts reported by physics, with the other object.
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnTriggerStay(GameObject& /*other*/) {}
    virtual void OnTriggerExit(GameObject& /*other*/) {}
    virtual void OnCollisionEnter(GameObject& /*other*/) {}

    // Which of the per-frame steps a class has of its own, so that the frame loop visits only the
    // components that do something in a step. A step the class hides from view counts as its own.
    enum Steps : std::uint8_t { FixedUpdateStep = 1, UpdateStep = 2, LateUpdateStep = 4, AllSteps = 7 };
    template <class T> static constexpr std::uint8_t StepsOf() {
        std::uint8_t steps = 0;
        if constexpr (requires { &T::FixedUpdate; })
            steps |= Own<decltype(&T::FixedUpdate)>() ? FixedUpdateStep : 0;
        else
            steps |= FixedUpdateStep;
        if constexpr (requires { &T::Update; })
            steps |= Own<decltype(&T::Update)>() ? UpdateStep : 0;
        else
            steps |= UpdateStep;
        if constexpr (requires { &T::LateUpdate; })
            steps |= Own<decltype(&T::LateUpdate)>() ? LateUpdateStep : 0;
        else
            steps |= LateUpdateStep;
        return steps;
    }

private:
    friend class GameObject;
    friend class Engine;
    friend class InvokeScheduler;
    friend ObjectHandle HandleOf(const Component* component);

    // A step named through a class is its own when it is not the one declared here.
    template <class StepPointer> static constexpr bool Own() {
        return !std::is_same_v<StepPointer, void (Component::*)()>;
    }

    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyRequested_ = false;
    bool tornDown_ = false;
    // Whether OnEnable ran without a matching OnDisable yet.
    bool enabledCalled_ = false;
    std::uint8_t steps_ = AllSteps;
    // Its slot in the engine while it is there.
    ObjectHandle handle_;
    // Its number in the order the engine took in its components.
    std::uint64_t serial_ = 0;
    std::vector<std::shared_ptr<PendingCall>> pendingCalls_;
};

} // namespace rw

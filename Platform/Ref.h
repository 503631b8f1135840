#pragma once

#include <cstdint>

namespace rw {

class Component;
class GameObject;
class Transform;

// Where the engine keeps an object or a component: its slot, and the generation of that slot when it
// came, so that a slot given again to something new does not answer for what held it before.
struct ObjectHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0; // 0: names nothing
};

// The handle an object or a component carries; it must not have been freed (a raw pointer that may have
// been is asked about through Engine::Alive).
ObjectHandle HandleOf(const GameObject* object);
ObjectHandle HandleOf(const Component* component);
// A transform lives and goes with its object: its object's handle.
ObjectHandle HandleOf(const Transform* transform);
// Whether what the handle names is still there and not destroyed, in the running engine.
bool HandleAlive(ObjectHandle handle);

// A reference from one object to another (a component's field, most often set by a scene file): the
// object while it lives, nothing once it is destroyed. T is GameObject, Transform or a component class.
//
//   Ref<GameObject> SeatBeltWarning;
//   if (SeatBeltWarning) SeatBeltWarning->SetActive(true);
template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* target) : target_(target), handle_(target ? HandleOf(target) : ObjectHandle{}) {}

    T* get() const { return target_ && HandleAlive(handle_) ? target_ : nullptr; }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }

private:
    T* target_ = nullptr;
    ObjectHandle handle_;
};

} // namespace rw

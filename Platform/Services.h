#pragma once

#include "Platform/Engine.h"

#include <typeindex>

namespace rw {

// The central components of the running scene, one of each class, found by their class: a component
// registers itself as it awakes, and is found no more once it is destroyed or its scene is gone.
class Services {
public:
    template <class T> static T* Get() {
        return Engine::Running() ? static_cast<T*>(Engine::Current().FindService(typeid(T))) : nullptr;
    }
    template <class T> static void Register(T* component) {
        if (Engine::Running()) Engine::Current().SetService(typeid(T), component);
    }
};

// How a central component is reached by name, `T::instance`, through the running scene's services:
//
//   static inline Service<Warnings> instance;   // in the class
//   instance = this;                            // as it awakes
//   if (Warnings::instance) Warnings::instance->ShowSeatBelt();
template <class T> class Service {
public:
    T* get() const { return Services::Get<T>(); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    Service& operator=(T* component) {
        Services::Register(component);
        return *this;
    }
};

} // namespace rw

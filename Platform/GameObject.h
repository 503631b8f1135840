#pragma once

#include "Platform/Component.h"
#include "Platform/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class TypeInfo;

// An object of a scene: a name, a tag, a layer, a transform and components.
class GameObject {
public:
    // Creates an object in the running engine, as a root or as a child of `parent`.
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    // Destroys the object with its children, or the component, at the end of the frame.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    // Keeps the object (a root) alive across scene changes.
    static void DontDestroyOnLoad(GameObject* object);

    // The first active object with this name, or nullptr.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    template <class T> static T* FindObjectOfType(bool includeInactive = false);
    template <class T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool isDestroyed() const { return destroyRequested_; }
    bool persistent() const { return persistent_; }

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), Component::StepsOf<T>());
        return ref;
    }
    Component& AddComponent(const TypeInfo& type);

    template <class T> T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
        return out;
    }
    // This object first, then its children depth first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its parents up to the root.
    template <class T> T* GetComponentInParent() const;
    // By registered type name, base classes included.
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The path of names from the root, "Canvas/Garage".
    std::string path() const;

private:
    friend class Engine;
    friend ObjectHandle HandleOf(const GameObject* object);
    friend ObjectHandle HandleOf(const Transform* transform);
    static std::vector<GameObject*> AllObjects();
    explicit GameObject(std::string objectName) : name(std::move(objectName)), transform_(*this) {}
    // `type` is the registration it was made by, when known (a name that data gives a class stands
    // for that class made as the data says); else the one of its class.
    void Attach(std::unique_ptr<Component> component, std::uint8_t steps, const TypeInfo* type = nullptr);
    template <class F> void VisitSubtree(F&& visit, bool includeInactive) const;

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool tornDown_ = false;
    bool persistent_ = false;
    // Its slot in the engine while it is there.
    ObjectHandle handle_;
    // Its number in the order the engine made its objects.
    std::uint64_t serial_ = 0;
};

template <class F> void GameObject::VisitSubtree(F&& visit, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    visit(*this);
    for (Transform* child : transform_.children()) child->gameObject().VisitSubtree(visit, includeInactive);
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitSubtree(
        [&](const GameObject& o) {
            if (!found) found = o.GetComponent<T>();
        },
        includeInactive || !activeInHierarchy_);
    return found;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitSubtree(
        [&](const GameObject& o) {
            for (T* c : o.GetComponents<T>()) out.push_back(c);
        },
        includeInactive);
    return out;
}

// Activates or deactivates an object that may be missing.
inline void SetShown(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

template <class T> T* GameObject::FindObjectOfType(bool includeInactive) {
    for (GameObject* o : AllObjects())
        if (includeInactive || o->activeInHierarchy())
            if (T* c = o->GetComponent<T>()) return c;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* o : AllObjects())
        if (includeInactive || o->activeInHierarchy())
            for (T* c : o->GetComponents<T>()) out.push_back(c);
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

} // namespace rw

#include "Platform/GameObject.h"

#include "Platform/Engine.h"
#include "Platform/Reflection.h"

namespace rw {

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return Engine::Current().CreateObject(std::move(name), parent);
}

void GameObject::Destroy(GameObject* object) {
    if (object) Engine::Current().RequestDestroy(*object);
}

void GameObject::Destroy(Component* component) {
    if (component) Engine::Current().RequestDestroy(*component);
}

// The flag goes on the root, because scene changes spare or destroy whole trees by their root;
// passing a child therefore keeps its entire tree.
void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (object) object->transform().root().gameObject().persistent_ = true;
}

// Inactive objects are included; FindObjectOfType and FindObjectsOfType filter them by
// activeInHierarchy().
std::vector<GameObject*> GameObject::AllObjects() {
    std::vector<GameObject*> out;
    for (const auto& o : Engine::Current().objects())
        if (!o->destroyRequested_) out.push_back(o.get());
    return out;
}

GameObject* GameObject::Find(std::string_view objectName) {
    for (const auto& o : Engine::Current().objects())
        if (!o->destroyRequested_ && o->activeInHierarchy_ && o->name == objectName) return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    for (const auto& o : Engine::Current().objects())
        if (!o->destroyRequested_ && o->activeInHierarchy_ && o->tag == t) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    for (const auto& o : Engine::Current().objects())
        if (!o->destroyRequested_ && o->activeInHierarchy_ && o->tag == t) out.push_back(o.get());
    return out;
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* parent = transform_.parent();
    // A root has no parent to hold it inactive, so it passes true.
    Engine::Current().SetHierarchyActive(*this, parent ? parent->gameObject().activeInHierarchy() : true);
}

void GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t steps, const TypeInfo* type) {
    component->gameObject_ = this;
    component->steps_ = steps;
    component->type_ = type ? type : TypeRegistry::Instance().Find(*component);
    Component& c = *component;
    components_.push_back(std::move(component));
    Engine::Current().RegisterComponent(c);
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) throw ContentError("component type '" + type.name + "' cannot be created on its own");
    auto component = type.create();
    Component& c = *component;
    Attach(std::move(component), type.steps, &type);
    return c;
}

// An unregistered type name gives nullptr, just as a missing component does.
Component* GameObject::GetComponent(std::string_view typeName) const {
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type) return nullptr;
    for (const auto& c : components_)
        if (!c->destroyRequested_ && type->isInstance(*c)) return c.get();
    return nullptr;
}

std::string GameObject::path() const {
    std::string p = name;
    // Walks upward, putting each parent's name in front: "Garage" becomes "Canvas/Garage".
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

} // namespace rw

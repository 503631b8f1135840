#include "Platform/Reflection.h"

#include "Platform/GameObject.h"

namespace rw {

void ReadNumbers(const Json& j, std::span<float> out, std::size_t minimum) {
    if (!j.is_array() || j.size() < minimum || j.size() > out.size())
        throw ContentError(minimum == out.size()
                               ? "expected an array of " + std::to_string(out.size()) + " numbers"
                               : "expected an array of " + std::to_string(minimum) + " to " +
                                     std::to_string(out.size()) + " numbers");
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw ContentError("expected numbers in the array");
        out[i] = j[i].get<float>();
    }
}

void FieldCodec<Quaternion>::Read(const Json& j, Quaternion& q, ReferenceResolver&) {
    Vector3 euler;
    ReadNumbers(j, {&euler.x, 3}, 3);
    q = Quaternion::Euler(euler);
}

Json FieldCodec<Quaternion>::Write(Quaternion q) {
    const Vector3 e = q.eulerAngles();
    return Json::array({e.x, e.y, e.z});
}

Json WriteObjectReference(const GameObject* object) {
    return object ? Json(object->path()) : Json(nullptr);
}

Json FieldCodec<Transform*>::Write(const Transform* v) {
    return WriteObjectReference(v ? &v->gameObject() : nullptr);
}

Transform* TransformOf(GameObject* object) {
    return object ? &object->transform() : nullptr;
}

GameObject* ObjectOf(const Component* component) {
    return component ? &component->gameObject() : nullptr;
}

void ThrowMissingComponent(GameObject* object, std::string_view typeName) {
    throw ContentError("object '" + object->name + "' has no " + std::string(typeName) + " component");
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    for (const auto& base : bases)
        if (const TypeInfo* info = TypeRegistry::Instance().Find(base))
            if (const FieldInfo* f = info->FindField(fieldName)) return f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
    for (const auto& op : operations)
        if (op.name == operationName) return &op;
    for (const auto& base : bases)
        if (const TypeInfo* info = TypeRegistry::Instance().Find(base))
            if (const OperationInfo* op = info->FindOperation(operationName)) return op;
    return nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    if (byName_.contains(name)) throw std::logic_error("component type registered twice: " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo& ref = *info;
    byType_[type] = &ref;
    byName_.emplace(std::move(name), std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    const auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    const auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

} // namespace rw

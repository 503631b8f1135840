#include "Platform/Reflection.h"

#include "Platform/GameObject.h"

#include <cmath>
#include <sstream>

namespace rw {
namespace {

// A number as a person writes it: 0, 0.5, 3.40282e+38.
std::string NumberText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string FloatRange(double largest) {
    return "from " + NumberText(-largest) + " to " + NumberText(largest);
}

// NaN fails this comparison too, so it counts as out of range.
bool Within(double value, double largest) {
    return std::abs(value) <= largest;
}

} // namespace

double ReadNumber(const Json& j, double largest) {
    if (!j.is_number()) throw ContentError("expected a number");
    const double value = j.get<double>();
    // Checked while still a double, because the caller narrows the result: 1e39 is a valid double
    // but beyond a float.
    if (!Within(value, largest)) throw ContentError("expected a number " + FloatRange(largest));
    return value;
}

// A non-zero flags mask selects the flag rules; otherwise the number must be below count.
std::uint64_t ReadEnumNumber(const Json& j, EnumNumbers numbers) {
    if (!j.is_number_integer()) throw ContentError("expected a whole number (enumeration value)");
    // A whole number may be stored signed or unsigned, so the sign is tested only on signed ones;
    // a large unsigned value would otherwise look negative.
    const bool negative = !j.is_number_unsigned() && j.get<std::int64_t>() < 0;
    const std::uint64_t value = negative ? 0 : j.get<std::uint64_t>();
    if (numbers.flags != 0) {
        // With flags 5 (1 and 4), the values 0, 1, 4 and 5 pass, while 2 is refused because 2 & ~5
        // leaves 2.
        if (negative || (value & ~numbers.flags) != 0) {
            std::string known;
            // Shifting the top bit out yields 0, which ends the loop after all 64 bits.
            for (std::uint64_t bit = 1; bit != 0; bit <<= 1)
                if (numbers.flags & bit) known += (known.empty() ? "" : ", ") + std::to_string(bit);
            throw ContentError("expected a sum of the flags " + known);
        }
    } else if (negative || value >= numbers.count) {
        throw ContentError("expected 0 to " + std::to_string(numbers.count - 1));
    }
    return value;
}

// Elements past the end of a shorter array keep their value: a colour given as three numbers keeps
// the alpha it had.
void ReadNumbers(const Json& j, std::span<float> out, std::size_t minimum) {
    if (!j.is_array() || j.size() < minimum || j.size() > out.size())
        throw ContentError(minimum == out.size()
                               ? "expected an array of " + std::to_string(out.size()) + " numbers"
                               : "expected an array of " + std::to_string(minimum) + " to " +
                                     std::to_string(out.size()) + " numbers");
    constexpr double largest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw ContentError("expected numbers in the array");
        if (!Within(j[i].get<double>(), largest))
            throw ContentError("expected numbers " + FloatRange(largest) + " in the array");
        out[i] = j[i].get<float>();
    }
}

// Above(0) refuses 0 itself, AtLeast(0) accepts it.
void FieldLimits::Check(double value) const {
    if (lowestAllowed ? value >= lowest : value > lowest) return;
    throw ContentError(std::string("expected a number ") + (lowestAllowed ? "of at least " : "above ") +
                       NumberText(lowest));
}

void FieldCodec<Quaternion>::Read(const Json& j, Quaternion& q, ReferenceResolver&) {
    // Read into a local first, so a refused array leaves the rotation unchanged.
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

// Only the object is filled in: a transform field names no component.
FieldTarget TargetOf(const Transform* transform) {
    return {transform ? &transform->gameObject() : nullptr, nullptr};
}

Transform* TransformOf(GameObject* object) {
    return object ? &object->transform() : nullptr;
}

GameObject* ObjectOf(const Component* component) {
    return component ? &component->gameObject() : nullptr;
}

// The object must not be null, as its name goes into the message.
void ThrowMissingComponent(GameObject* object, std::string_view typeName) {
    throw ContentError("object '" + object->name + "' has no " + std::string(typeName) + " component");
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    for (const auto& base : bases)
        if (const TypeInfo* info = TypeRegistry::Instance().Find(base))
            if (const FieldInfo* f = info->FindField(fieldName)) return f;
    return findDataField ? findDataField(fieldName) : nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
    for (const auto& op : operations)
        if (op.name == operationName) return &op;
    for (const auto& base : bases)
        if (const TypeInfo* info = TypeRegistry::Instance().Find(base))
            if (const OperationInfo* op = info->FindOperation(operationName)) return op;
    return findDataOperation ? findDataOperation(operationName) : nullptr;
}

// Built on first call, because registrations run as static initialisers of several source files,
// whose relative order is not fixed.
TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    if (byName_.contains(name)) throw std::logic_error("component type registered twice: " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    // Taken before info is moved into the map. The TypeInfo lives on the heap, so this reference
    // and the pointer in byType_ stay valid when the maps grow.
    TypeInfo& ref = *info;
    byType_[type] = &ref;
    byName_.emplace(std::move(name), std::move(info));
    return ref;
}

void TypeRegistry::AddDataTypes(std::function<const TypeInfo*(std::string_view)> find) {
    dataTypes_.push_back(std::move(find));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    if (const TypeInfo* type = FindRegistered(name)) return type;
    for (const auto& find : dataTypes_)
        if (const TypeInfo* type = find(name)) return type;
    return nullptr;
}

const TypeInfo* TypeRegistry::FindRegistered(std::string_view name) const {
    const auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second.get();
}

// Matches the exact type only; a class derived from a registered one is not found through it.
const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    const auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

} // namespace rw

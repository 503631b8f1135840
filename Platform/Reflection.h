#pragma once

#include "Platform/Component.h"
#include "Platform/ContentError.h"
#include "Platform/EnumNumbers.h"
#include "Platform/GameObject.h"
#include "Platform/Json.h"
#include "Platform/Math.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rw {

class Component;
class GameObject;
class Transform;

// Turns a reference written in a file ({"ref": "id"}) into an object. A scene being loaded answers
// once all of its objects exist; at run time the answer comes at once.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    virtual void Resolve(const Json& reference, std::function<void(GameObject*)> assign) = 0;
};

// A resolver for values that may hold no reference (operation arguments).
class NoReferences final : public ReferenceResolver {
public:
    void Resolve(const Json&, std::function<void(GameObject*)>) override {
        throw ContentError("a reference is not allowed here");
    }
};

// Reads a field value from JSON and writes it back. Specialised per field type below.
template <class T, class Enable = void> struct FieldCodec;

template <> struct FieldCodec<bool> {
    static void Read(const Json& j, bool& out, ReferenceResolver&) {
        if (!j.is_boolean()) throw ContentError("expected true or false");
        out = j.get<bool>();
    }
    static Json Write(bool v) { return v; }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& out, ReferenceResolver&) {
        if (!j.is_number_integer()) throw ContentError("expected a whole number");
        if (!(j.is_number_unsigned() ? std::in_range<T>(j.get<std::uint64_t>())
                                     : std::in_range<T>(j.get<std::int64_t>())))
            throw ContentError("expected a whole number from " +
                               std::to_string(std::numeric_limits<T>::min()) + " to " +
                               std::to_string(std::numeric_limits<T>::max()));
        out = j.get<T>();
    }
    static Json Write(T v) { return v; }
};

// A JSON number that fits a floating-point type whose largest value is `largest`.
double ReadNumber(const Json& j, double largest);

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& out, ReferenceResolver&) {
        out = static_cast<T>(ReadNumber(j, std::numeric_limits<T>::max()));
    }
    static Json Write(T v) { return v; }
};

// A JSON whole number that is one of the enumeration's numbers.
std::uint64_t ReadEnumNumber(const Json& j, EnumNumbers numbers);

// Enumerations read by number; each states its numbers (EnumNumbersOf).
template <class T> struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& j, T& out, ReferenceResolver&) {
        static_assert(EnumNumbersOf<T>.count > 0 || EnumNumbersOf<T>.flags != 0,
                      "state the enumeration's numbers with EnumNumbersOf beside it");
        out = static_cast<T>(ReadEnumNumber(j, EnumNumbersOf<T>));
    }
    static Json Write(T v) { return static_cast<std::underlying_type_t<T>>(v); }
};

template <> struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& out, ReferenceResolver&) {
        if (!j.is_string()) throw ContentError("expected a text");
        out = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
};

// Reads an array of N numbers, each within a float's range.
void ReadNumbers(const Json& j, std::span<float> out, std::size_t minimum);

template <> struct FieldCodec<Vector2> {
    static void Read(const Json& j, Vector2& v, ReferenceResolver&) { ReadNumbers(j, {&v.x, 2}, 2); }
    static Json Write(Vector2 v) { return Json::array({v.x, v.y}); }
};
template <> struct FieldCodec<Vector3> {
    static void Read(const Json& j, Vector3& v, ReferenceResolver&) { ReadNumbers(j, {&v.x, 3}, 3); }
    static Json Write(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
};
// Rotations are written as Euler angles in degrees.
template <> struct FieldCodec<Quaternion> {
    static void Read(const Json& j, Quaternion& q, ReferenceResolver& r);
    static Json Write(Quaternion q);
};
// Colours are [r, g, b] or [r, g, b, a], components 0 to 1.
template <> struct FieldCodec<Color> {
    static void Read(const Json& j, Color& c, ReferenceResolver&) { ReadNumbers(j, {&c.r, 4}, 3); }
    static Json Write(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

Json WriteObjectReference(const GameObject* object);
GameObject* ExpectObject(GameObject* object);

template <> struct FieldCodec<GameObject*> {
    static void Read(const Json& j, GameObject*& out, ReferenceResolver& r) {
        out = nullptr;
        if (!j.is_null()) r.Resolve(j, [&out](GameObject* o) { out = o; });
    }
    static Json Write(const GameObject* v) { return WriteObjectReference(v); }
};

Transform* TransformOf(GameObject* object);
GameObject* ObjectOf(const Component* component);
[[noreturn]] void ThrowMissingComponent(GameObject* object, std::string_view typeName);
template <class T> std::string_view TypeNameOf();
// Deferred to the point of use, where GameObject is complete.
template <class U, class G> U* GetComponentOf(G& object) {
    return object.template GetComponent<U>();
}

template <> struct FieldCodec<Transform*> {
    static void Read(const Json& j, Transform*& out, ReferenceResolver& r) {
        out = nullptr;
        if (!j.is_null()) r.Resolve(j, [&out](GameObject* o) { out = TransformOf(o); });
    }
    static Json Write(const Transform* v);
};

// A reference to a component: the file names the object, the field's type names the component.
template <class T> struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(const Json& j, T*& out, ReferenceResolver& r) {
        out = nullptr;
        if (j.is_null()) return;
        r.Resolve(j, [&out](GameObject* o) {
            out = o ? o->template GetComponent<T>() : nullptr;
            if (o && !out) ThrowMissingComponent(o, TypeNameOf<T>());
        });
    }
    static Json Write(const T* v) { return WriteObjectReference(v ? ObjectOf(v) : nullptr); }
};

// A reference that resolves to nothing once its object is destroyed: to an object, its transform, or to
// a component of the object the file names.
template <class T> struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, ReferenceResolver& r) {
        out = nullptr;
        if (j.is_null()) return;
        r.Resolve(j, [&out](GameObject* o) {
            if constexpr (std::is_same_v<T, GameObject>) {
                out = o;
            } else if constexpr (std::is_same_v<T, Transform>) {
                out = TransformOf(o);
            } else {
                T* component = o ? GetComponentOf<T>(*o) : nullptr;
                if (o && !component) ThrowMissingComponent(o, TypeNameOf<T>());
                out = component;
            }
        });
    }
    static Json Write(const Ref<T>& v) { return FieldCodec<T*>::Write(v.get()); }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, ReferenceResolver& r) {
        if (!j.is_array()) throw ContentError("expected an array");
        out.assign(j.size(), T{});
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<T>::Read(j[i], out[i], r);
            } catch (const ContentError& e) {
                throw ContentError("element " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e));
        return a;
    }
};

template <> struct FieldCodec<Json> {
    static void Read(const Json& j, Json& out, ReferenceResolver&) { out = j; }
    static Json Write(const Json& v) { return v; }
};

// The lowest value of a number field where lower ones make no sense (a mass of 0, a negative radius):
//
//   .Field("mass", &Rigidbody::mass, FieldLimits::Above(0))
struct FieldLimits {
    double lowest = 0;
    bool lowestAllowed = true;

    static constexpr FieldLimits Above(double value) { return {value, false}; }
    static constexpr FieldLimits AtLeast(double value) { return {value, true}; }
    // Throws ContentError for a value below the limit.
    void Check(double value) const;
};

template <class F> constexpr bool IsRef = false;
template <class T> constexpr bool IsRef<Ref<T>> = true;

// What a reference field holds: the object, and the component when the field names one.
struct FieldTarget {
    const GameObject* object = nullptr;
    const Component* component = nullptr;
};
inline FieldTarget TargetOf(const GameObject* object) {
    return {object, nullptr};
}
FieldTarget TargetOf(const Transform* transform);
inline FieldTarget TargetOf(const Component* component) {
    return {ObjectOf(component), component};
}

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, ReferenceResolver&)> read;
    std::function<Json(const Component&)> write;
    // For a field that refers to an object, a transform or a component: what it holds now. Empty
    // for every other field.
    std::function<FieldTarget(const Component&)> target;
};

struct OperationInfo {
    std::string name;
    std::size_t arity = 0;
    std::function<void(Component&, std::span<const Json>)> call;
};

// Everything the engine knows of one component class: how to make it, its fields and operations by name.
class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create; // empty for abstract classes
    std::function<bool(const Component&)> isInstance;
    // The per-frame steps the class has of its own (Component::StepsOf).
    std::uint8_t steps = Component::AllSteps;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<std::type_index> bases;
    // Fields and operations that data names while the game runs (the rule hub's popups, which the rule
    // book names), asked for a name that neither the lists above nor the bases have. Empty for most
    // classes. They may be asked from any thread.
    std::function<const FieldInfo*(std::string_view)> findDataField;
    std::function<const OperationInfo*(std::string_view)> findDataOperation;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view operationName) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    TypeInfo& Add(std::string name, std::type_index type);
    // Component types that data names while the game runs (the rule zones, by the names the rule book
    // gives them), asked for a name that no class registered; added before any name is looked up.
    void AddDataTypes(std::function<const TypeInfo*(std::string_view)> find);
    const TypeInfo* Find(std::string_view name) const;
    // The class registered under the name, without asking the data.
    const TypeInfo* FindRegistered(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* Find(const Component& component) const { return Find(typeid(component)); }

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::vector<std::function<const TypeInfo*(std::string_view)>> dataTypes_;
};

template <class T> std::string_view TypeNameOf() {
    const TypeInfo* info = TypeRegistry::Instance().Find(typeid(T));
    return info ? std::string_view(info->name) : std::string_view(typeid(T).name());
}

namespace detail {
template <class A> std::decay_t<A> ReadArgument(const Json& j) {
    std::decay_t<A> value{};
    NoReferences none;
    FieldCodec<std::decay_t<A>>::Read(j, value, none);
    return value;
}
} // namespace detail

// One registration per component class, kept in a static of the class's source file and named after
// the class (the sources build together in unity builds):
//
//   static const auto hideInSecondsRegistration = Reflect<HideInSeconds>("HideInSeconds")
//       .Field("secondsToHide", &HideInSeconds::secondsToHide)
//       .Operation("hideThis", &HideInSeconds::hideThis);
template <class T> class Reflect {
public:
    explicit Reflect(std::string name) : info_(TypeRegistry::Instance().Add(std::move(name), typeid(T))) {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info_.create = [] { return std::unique_ptr<Component>(new T()); };
        info_.steps = Component::StepsOf<T>();
        info_.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    }

    // Fields and operations that data names while the game runs, found by name (TypeInfo::findDataField).
    Reflect& DataMembers(std::function<const FieldInfo*(std::string_view)> findField,
                         std::function<const OperationInfo*(std::string_view)> findOperation) {
        info_.findDataField = std::move(findField);
        info_.findDataOperation = std::move(findOperation);
        return *this;
    }

    // Fields and operations of a registered base class count as this class's own.
    template <class Base> Reflect& Extends() {
        static_assert(std::is_base_of_v<Base, T>);
        info_.bases.emplace_back(typeid(Base));
        return *this;
    }

    template <class C, class F> Reflect& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back(FieldInfo{
            std::move(name),
            [member](Component& c, const Json& j, ReferenceResolver& r) {
                FieldCodec<F>::Read(j, static_cast<T&>(c).*member, r);
            },
            [member](const Component& c) { return FieldCodec<F>::Write(static_cast<const T&>(c).*member); },
            {}});
        if constexpr (std::is_pointer_v<F>)
            info_.fields.back().target = [member](const Component& c) {
                return TargetOf(static_cast<const T&>(c).*member);
            };
        else if constexpr (IsRef<F>)
            info_.fields.back().target = [member](const Component& c) {
                return TargetOf((static_cast<const T&>(c).*member).get());
            };
        return *this;
    }

    // A number field with a lower limit. A value past it is refused and leaves the field as it was.
    template <class C, class F> Reflect& Field(std::string name, F C::*member, FieldLimits limits) {
        static_assert(std::is_arithmetic_v<F> && !std::is_same_v<F, bool>, "limits are for number fields");
        Field(std::move(name), member);
        info_.fields.back().read = [member, limits](Component& c, const Json& j, ReferenceResolver& r) {
            F value{};
            FieldCodec<F>::Read(j, value, r);
            limits.Check(static_cast<double>(value));
            static_cast<T&>(c).*member = value;
        };
        return *this;
    }

    template <class C, class... A> Reflect& Operation(std::string name, void (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T>);
        info_.operations.push_back(
            OperationInfo{std::move(name), sizeof...(A), [fn](Component& c, std::span<const Json> args) {
                              Call(static_cast<T&>(c), fn, args, std::index_sequence_for<A...>{});
                          }});
        return *this;
    }

private:
    template <class C, class... A, std::size_t... I>
    static void Call(T& target, void (C::*fn)(A...), std::span<const Json> args, std::index_sequence<I...>) {
        if (args.size() != sizeof...(A))
            throw ContentError("expects " + std::to_string(sizeof...(A)) + " argument(s), got " +
                               std::to_string(args.size()));
        (target.*fn)(detail::ReadArgument<A>(args[I])...);
    }

    TypeInfo& info_;
};

} // namespace rw

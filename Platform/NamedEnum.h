#pragma once

#include "Platform/ContentError.h"
#include "Platform/Json.h"

#include <string>
#include <string_view>

namespace rw {

class ReferenceResolver;

// One value of an enumeration with the name a scene file writes for it.
template <class T> struct EnumName {
    T value;
    std::string_view name;
};

// Reads and writes an enumeration field by name ("Spot", "MiddleCenter") rather than by number.
// Make it the enumeration's FieldCodec, next to the enumeration:
//
//   inline constexpr EnumName<LightType> LightTypeNames[] = {{LightType::Point, "Point"}, ...};
//   template <> struct FieldCodec<LightType> : NamedEnumCodec<LightType, LightTypeNames> {};
template <class T, const auto& Names> struct NamedEnumCodec {
    static void Read(const Json& j, T& out, ReferenceResolver&) {
        if (j.is_string()) {
            const std::string text = j.get<std::string>();
            for (const auto& n : Names)
                if (n.name == text) {
                    out = n.value;
                    return;
                }
        }
        std::string known;
        for (const auto& n : Names) known += (known.empty() ? "\"" : ", \"") + std::string(n.name) + "\"";
        throw ContentError("expected one of " + known);
    }
    static Json Write(T v) {
        for (const auto& n : Names)
            if (n.value == v) return std::string(n.name);
        return nullptr;
    }
};

} // namespace rw

#pragma once

#include "Platform/Reflection.h"

#include <string>
#include <string_view>
#include <tuple>

namespace rw {

// One field of a plain record, by the name a scene file writes for it.
template <class R, class F> struct RecordField {
    std::string_view name;
    F R::*member;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class R, class F> RecordField(std::string_view, F R::*) -> RecordField<R, F>;

// Reads and writes a plain record (a catalogue entry, a part of a list) as a JSON object of its fields
// by name. A field left out keeps the record's default; a name the record does not have is an error.
// Make it the record's FieldCodec, with the fields listed once in the record's source file:
//
//   const auto entryFields = std::tuple{RecordField{"Price", &Entry::Price}, RecordField{"Image",
//   &Entry::Image}}; void FieldCodec<Entry>::Read(const Json& j, Entry& out, ReferenceResolver& r) {
//       ReadRecord(j, out, r, "an entry", entryFields);
//   }
template <class R, class... F>
void ReadRecord(const Json& j, R& out, ReferenceResolver& r, std::string_view what,
                const std::tuple<RecordField<R, F>...>& fields) {
    if (!j.is_object()) throw ContentError("expected " + std::string(what) + " (an object of its fields)");
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const bool known = std::apply([&](const auto&... f) { return ((f.name == key) || ...); }, fields);
        if (!known) throw ContentError(std::string(what) + " has no field '" + key + "'");
    }
    // Read in place: a reference field is answered later, into the record where it stays.
    out = R{};
    std::apply(
        [&](const auto&... f) {
            auto one = [&](const auto& field) {
                const std::string name(field.name);
                if (!j.contains(name)) return;
                try {
                    FieldCodec<std::decay_t<decltype(out.*field.member)>>::Read(j[name], out.*field.member,
                                                                                r);
                } catch (const ContentError& e) {
                    throw ContentError(name + ": " + e.what());
                }
            };
            (one(f), ...);
        },
        fields);
}

template <class R, class... F>
Json WriteRecord(const R& record, const std::tuple<RecordField<R, F>...>& fields) {
    Json out = Json::object();
    std::apply(
        [&](const auto&... f) {
            ((out[std::string(f.name)] =
                  FieldCodec<std::decay_t<decltype(record.*f.member)>>::Write(record.*f.member)),
             ...);
        },
        fields);
    return out;
}

} // namespace rw

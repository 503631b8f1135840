/*
 * Turns a suspension entry into JSON and back. Read and Write share one field table, so a field
 * added there is both loaded and saved, under the same name.
 */
#include "Scripts/Garage/SuspensionsCollection.h"

#include "Platform/RecordCodec.h"

namespace rw {

namespace {
const auto suspensionsCollectionFields = std::tuple{RecordField{"Price", &SuspensionsCollection::Price}};
} // namespace

void FieldCodec<SuspensionsCollection>::Read(const Json& j, SuspensionsCollection& out,
                                             ReferenceResolver& r) {
    ReadRecord(j, out, r, "a suspension entry", suspensionsCollectionFields);
}

Json FieldCodec<SuspensionsCollection>::Write(const SuspensionsCollection& v) {
    return WriteRecord(v, suspensionsCollectionFields);
}

} // namespace rw

/*
 * Reads and writes a spoiler entry as JSON through one field table shared by both directions.
 */
#include "Scripts/Garage/SpoilerCollection.h"

#include "Platform/RecordCodec.h"

namespace rw {

namespace {
// The strings are the names in the data, tied here to their members; renaming one affects reading
// and writing alike.
const auto spoilerCollectionFields =
    std::tuple{RecordField{"Price", &SpoilerCollection::Price},
               RecordField{"SpoilerImage", &SpoilerCollection::SpoilerImage},
               RecordField{"SpoilerTexture", &SpoilerCollection::SpoilerTexture}};
} // namespace

void FieldCodec<SpoilerCollection>::Read(const Json& j, SpoilerCollection& out, ReferenceResolver& r) {
    ReadRecord(j, out, r, "a spoiler entry", spoilerCollectionFields);
}

Json FieldCodec<SpoilerCollection>::Write(const SpoilerCollection& v) {
    return WriteRecord(v, spoilerCollectionFields);
}

} // namespace rw

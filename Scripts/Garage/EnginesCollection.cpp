/*
 * Reads and writes an engine level as a JSON record, with one field table for both directions; a
 * field added to the struct is neither loaded nor saved until it is listed there.
 */
#include "Scripts/Garage/EnginesCollection.h"

#include "Platform/RecordCodec.h"

namespace rw {

namespace {
const auto enginesCollectionFields =
    std::tuple{RecordField{"EngineImage", &EnginesCollection::EngineImage},
               RecordField{"EngineTexture", &EnginesCollection::EngineTexture},
               RecordField{"Price", &EnginesCollection::Price}};
} // namespace

void FieldCodec<EnginesCollection>::Read(const Json& j, EnginesCollection& out, ReferenceResolver& r) {
    ReadRecord(j, out, r, "an engine entry", enginesCollectionFields);
}

Json FieldCodec<EnginesCollection>::Write(const EnginesCollection& v) {
    return WriteRecord(v, enginesCollectionFields);
}

} // namespace rw

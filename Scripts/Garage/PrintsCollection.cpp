/*
 * Reads and writes a print entry as JSON through one field table shared by both directions.
 */
#include "Scripts/Garage/PrintsCollection.h"

#include "Platform/RecordCodec.h"

namespace rw {

namespace {
// Pairs each stored name with its member. A field added here takes part in both Read and Write;
// one left out is in neither.
const auto printsCollectionFields = std::tuple{RecordField{"PrintImage", &PrintsCollection::PrintImage},
                                               RecordField{"PrintTexture", &PrintsCollection::PrintTexture},
                                               RecordField{"Price", &PrintsCollection::Price}};
} // namespace

void FieldCodec<PrintsCollection>::Read(const Json& j, PrintsCollection& out, ReferenceResolver& r) {
    ReadRecord(j, out, r, "a print entry", printsCollectionFields);
}

Json FieldCodec<PrintsCollection>::Write(const PrintsCollection& v) {
    return WriteRecord(v, printsCollectionFields);
}

} // namespace rw

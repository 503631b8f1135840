#include "Scripts/Garage/SpoilerCollection.h"

#include "Platform/RecordCodec.h"

namespace rw {

namespace {
const auto fields = std::tuple{RecordField{"Price", &SpoilerCollection::Price},
                               RecordField{"SpoilerImage", &SpoilerCollection::SpoilerImage},
                               RecordField{"SpoilerTexture", &SpoilerCollection::SpoilerTexture}};
} // namespace

void FieldCodec<SpoilerCollection>::Read(const Json& j, SpoilerCollection& out, ReferenceResolver& r) {
    ReadRecord(j, out, r, "a spoiler entry", fields);
}

Json FieldCodec<SpoilerCollection>::Write(const SpoilerCollection& v) {
    return WriteRecord(v, fields);
}

} // namespace rw

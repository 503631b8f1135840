/*
 * Reads and writes a sticker entry as JSON through one field table shared by both directions.
 */
#include "Scripts/Garage/StickersCollection.h"

#include "Platform/RecordCodec.h"

namespace rw {

namespace {
// Both functions below take their fields from this table, so a new member of the record needs a
// line here to be loaded and saved.
const auto stickersCollectionFields =
    std::tuple{RecordField{"StickerImage", &StickersCollection::StickerImage},
               RecordField{"StickerTexture", &StickersCollection::StickerTexture},
               RecordField{"Price", &StickersCollection::Price}};
} // namespace

void FieldCodec<StickersCollection>::Read(const Json& j, StickersCollection& out, ReferenceResolver& r) {
    ReadRecord(j, out, r, "a sticker entry", stickersCollectionFields);
}

Json FieldCodec<StickersCollection>::Write(const StickersCollection& v) {
    return WriteRecord(v, stickersCollectionFields);
}

} // namespace rw

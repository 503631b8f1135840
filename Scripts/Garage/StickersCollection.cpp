#include "Scripts/Garage/StickersCollection.h"

#include "Platform/RecordCodec.h"

namespace rw {

namespace {
const auto fields = std::tuple{RecordField{"StickerImage", &StickersCollection::StickerImage},
                               RecordField{"StickerTexture", &StickersCollection::StickerTexture},
                               RecordField{"Price", &StickersCollection::Price}};
} // namespace

void FieldCodec<StickersCollection>::Read(const Json& j, StickersCollection& out, ReferenceResolver& r) {
    ReadRecord(j, out, r, "a sticker entry", fields);
}

Json FieldCodec<StickersCollection>::Write(const StickersCollection& v) {
    return WriteRecord(v, fields);
}

} // namespace rw

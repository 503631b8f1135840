/*
 * Turns a wheel entry into JSON and back, with one field table serving both directions.
 */
#include "Scripts/Garage/WheelsCollection.h"

#include "Platform/RecordCodec.h"

namespace rw {

namespace {
// Ties each saved name to its member. A member of WheelsCollection left out here would be neither
// read nor written.
const auto wheelsCollectionFields = std::tuple{
    RecordField{"WheelMesh", &WheelsCollection::WheelMesh},
    RecordField{"MaterialReplace1", &WheelsCollection::MaterialReplace1},
    RecordField{"MaterialReplace2", &WheelsCollection::MaterialReplace2},
    RecordField{"WheelImage", &WheelsCollection::WheelImage}, RecordField{"Price", &WheelsCollection::Price}};
} // namespace

void FieldCodec<WheelsCollection>::Read(const Json& j, WheelsCollection& out, ReferenceResolver& r) {
    ReadRecord(j, out, r, "a wheel entry", wheelsCollectionFields);
}

Json FieldCodec<WheelsCollection>::Write(const WheelsCollection& v) {
    return WriteRecord(v, wheelsCollectionFields);
}

} // namespace rw

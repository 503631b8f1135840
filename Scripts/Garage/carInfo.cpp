/*
 * Turns a car's data sheet into JSON and back, with Read and Write working from the same table.
 */
#include "Scripts/Garage/carInfo.h"

#include "Platform/RecordCodec.h"

namespace rw {

namespace {
// A new carInfo member needs a line here, or it would be neither loaded nor saved.
const auto carInfoFields = std::tuple{
    RecordField{"CarName", &carInfo::CarName},       RecordField{"CarPrice", &carInfo::CarPrice},
    RecordField{"TorqueNm", &carInfo::TorqueNm},     RecordField{"HorsePower", &carInfo::HorsePower},
    RecordField{"Propulsion", &carInfo::Propulsion}, RecordField{"RewardUnlock", &carInfo::RewardUnlock}};
} // namespace

void FieldCodec<carInfo>::Read(const Json& j, carInfo& out, ReferenceResolver& r) {
    ReadRecord(j, out, r, "a car record", carInfoFields);
}

Json FieldCodec<carInfo>::Write(const carInfo& v) {
    return WriteRecord(v, carInfoFields);
}

} // namespace rw

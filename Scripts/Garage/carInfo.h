#pragma once

#include "Platform/Reflection.h"

#include <string>

namespace rw {

// One car of the garage's catalogue as its data sheet shows it. The figures are for reading only: they
// do not change how the car drives.
struct carInfo {
    std::string CarName = "Sports Car";
    int CarPrice = 3000;
    int TorqueNm = 150;
    int HorsePower = 150;
    std::string Propulsion = "FWD";
    bool RewardUnlock = true;
};

template <> struct FieldCodec<carInfo> {
    static void Read(const Json& j, carInfo& out, ReferenceResolver& r);
    static Json Write(const carInfo& v);
};

} // namespace rw

#pragma once

#include <cstdint>

namespace rw {

// The numbers a content file may write for an enumeration read by number: 0 to count - 1, or, for
// flags that combine, any sum of the bits in `flags`. Each such enumeration states its numbers
// beside itself, so that every reader of it (a scene, a template, a script's "set") refuses the rest:
//
//   enum class VehicleDrive { RearWheelDrive = 0, AllWheelDrive = 1, FrontWheelDrive = 2 };
//   template <> inline constexpr EnumNumbers EnumNumbersOf<VehicleDrive>{.count = 3};
struct EnumNumbers {
    std::uint64_t count = 0;
    std::uint64_t flags = 0;
};

template <class T> inline constexpr EnumNumbers EnumNumbersOf{};

} // namespace rw

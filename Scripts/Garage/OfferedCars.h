// The cars the reward offers hand out, by catalogue id (Content/Cars/<id>.json): the free-car offer
// (UnlockCarFinishLvl) and the first-car offer (UnlockCarFinishedLvlthree) grant them, and the scene
// generator shows their names on the offer windows. CarNumber (Scripts/Garage/CatalogueNumbers.h) gives
// the number the store knows each by.
#pragma once

#include <string_view>

namespace rw::offered {

inline constexpr std::string_view Miata = "pipit";
inline constexpr std::string_view Focus = "vela-hatch";
inline constexpr std::string_view CivicR = "aurel-saloon";
inline constexpr std::string_view Supra = "kestra-tourer";
inline constexpr std::string_view M4 = "regalis-limo";

} // namespace rw::offered

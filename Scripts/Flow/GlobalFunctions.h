#pragma once

#include "Platform/Component.h"
#include "Scripts/Flow/GameplayType.h"

#include <optional>

namespace rw {

// Game-wide constants, and a component with nothing to do that scenes carry.
class GlobalFunctions : public Component {
public:
    static constexpr int LevelFinishReward = 500;
    static constexpr int LevelWarningReward = 300;
    static constexpr int NormalModeTotalLvls = 14;
    static constexpr int MegaRampModeTotalLvls = 39;
    static constexpr int BreakModeTotalLvls = 14;
    static constexpr int ParkingModeTotalLvls = 14;
    // The car a new player gets, and the one driven when the selected car has no template.
    static constexpr int FirstRunCar = 15;

    // The number of levels of a mode (lessons, mega ramp, break mode, parking); none for free ride
    // or an unknown code.
    static constexpr std::optional<int> TotalLevels(int mode) {
        switch (mode) {
        case GameplayType::Lessons:
            return NormalModeTotalLvls;
        case GameplayType::MegaRamp:
            return MegaRampModeTotalLvls;
        case GameplayType::BreakMode:
            return BreakModeTotalLvls;
        case GameplayType::Parking:
            return ParkingModeTotalLvls;
        default:
            return std::nullopt;
        }
    }
};

} // namespace rw

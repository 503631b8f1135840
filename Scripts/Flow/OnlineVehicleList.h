#pragma once

#include "Platform/Component.h"

#include <string>
#include <vector>

namespace rw {

// The cars of online play as a data asset of the game's resources ("OnlineVehicleList"): the names
// of car templates, each with a VehicleController. Loaded on first use and kept for the whole run.
class OnlineVehicleList : public Component {
public:
    std::vector<std::string> vehicles;

    // The list, loaded from the resources the first time; nullptr (logged) when there is none.
    static OnlineVehicleList* Load();

    void OnDestroy() override;

private:
    static inline OnlineVehicleList* loaded_ = nullptr;
};

} // namespace rw

#pragma once

#include "Platform/Component.h"
#include "Platform/Services.h"
#include "Scripts/Garage/carInfo.h"

#include <vector>

namespace rw {

// The garage's catalogue: one record per car, in catalogue order. A car's place in it (its catalogue
// index) names its template ("car" + index), its ownership key and the number in its appearance keys.
class CarsInfo : public Component {
public:
    static inline Service<CarsInfo> instance;

    std::vector<carInfo> carinfo;

    void Awake() override;
    void OnDestroy() override;
};

} // namespace rw

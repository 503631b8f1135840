/*
 * Publishes the woken catalogue as the shared instance and registers its list of records as a
 * field.
 */
#include "Scripts/Garage/CarsInfo.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto carsInfoRegistration = Reflect<CarsInfo>("CarsInfo").Field("carinfo", &CarsInfo::carinfo);

void CarsInfo::Awake() {
    instance = this;
}

void CarsInfo::OnDestroy() {
    if (instance == this) instance = nullptr;
}

} // namespace rw

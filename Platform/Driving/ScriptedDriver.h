#pragma once

#include "Platform/Component.h"
#include "Platform/Driving/DrivingRoute.h"
#include "Platform/Math.h"
#include "Platform/NamedEnum.h"
#include "Platform/Reflection.h"

#include <cstddef>
#include <vector>

namespace rw {

class VehicleController;

// The player of headless runs: drives the active player vehicle along a route, point by point,
// steering towards the next point and holding its target speed.
class ScriptedDriver : public Component {
public:
    Ref<DrivingRoute> route;
    DrivingStyle style = DrivingStyle::Good;
    float recklessSpeed = 90;    // km/h at the most
    float recklessFactor = 1.8f; // times each point's speed, so that bends stay drivable

    void FixedUpdate() override;

    bool finished() const { return finished_; }
    std::size_t nextPoint() const { return next_; }

private:
    enum class Phase { Driving, Stopping, Holding };

    void Steer(VehicleController& car, Vector3 target) const;
    static void HoldSpeed(VehicleController& car, float kmh);
    static void Brake(VehicleController& car);
    void Arrive(VehicleController& car, const RoutePoint& point);

    std::size_t next_ = 0;
    bool finished_ = false;
    Phase phase_ = Phase::Driving;
    float holdSeconds_ = 0;           // time left standing at a Stop or a Wait
    Vector3 legStart_;                // where the car stood when the driver took over
    std::vector<RoutePoint*> points_; // the route's points, found again each step
};

} // namespace rw

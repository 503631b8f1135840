#pragma once

#include "Platform/EngineSystem.h"
#include "Platform/Ref.h"

#include <span>
#include <string_view>
#include <vector>

namespace rw {

class FollowCamera;
class VehicleController;

// How cars handle, chosen for every car at once: how well the front and rear tyres grip (multiplying
// each wheel's friction), how far the wheels steer (multiplying the steering angle), how much the
// tyres' side forces roll the body (0 none, 1 all) and how firmly stability control keeps the car from
// turning faster than its grip allows (1 firmly, 0 not at all).
struct VehicleBehavior {
    std::string_view name;
    float frontGrip;
    float rearGrip;
    float steering;
    float rollInfluence;
    float stability;
};

// The vehicle package's bookkeeping for the running engine: the player's car and the camera that follows
// it, and the behaviour preset all cars drive with. Its references name nothing once what they name is
// destroyed; a camera destroyed gives its place to another the package keeps.
class VehicleSceneManager final : public EngineSystem {
public:
    // The running engine's, added to it on first use.
    static VehicleSceneManager& Instance();
    // The running engine's if it has one yet.
    static VehicleSceneManager* Find();
    // 0 normal, 1 sport, 2 drift.
    static std::span<const VehicleBehavior> Behaviors();

    VehicleSceneManager();

    Ref<VehicleController> activePlayerVehicle;
    Ref<FollowCamera> activePlayerCamera;

    // Makes `vehicle` the player's: it takes the player's gearbox setting and the camera follows it.
    void RegisterPlayerVehicle(VehicleController* vehicle);
    // Picks a behaviour preset by index (see Behaviors); out of range picks the nearest.
    void SetBehavior(int index);
    int behaviorIndex() const { return behaviorIndex_; }
    const VehicleBehavior& behavior() const { return Behaviors()[behaviorIndex_]; }

    // Kept by the components themselves.
    void AddCamera(FollowCamera* camera);
    void Forget(const FollowCamera* camera);

private:
    int behaviorIndex_ = 0;
    std::vector<FollowCamera*> cameras_;
};

} // namespace rw

#pragma once

#include "Platform/Component.h"
#include "Platform/Services.h"

#include <vector>

namespace rw {

class GameObject;
class Transform;
class VehicleController;

// The spawner of a driving scene: keeps the level layout of the stored mode, creates the player's
// selected car at the spawn point and hands it to the vehicle package; online it wakes the free-ride
// connector, which later asks for a networked car.
class SpawnLevel : public Component {
public:
    static inline Service<SpawnLevel> instance;

    Ref<GameObject> SpawnPoint;
    Ref<GameObject> KartCameraObj;
    Ref<GameObject> KartCanvasObj;
    Ref<GameObject> FreeRideConnectorObj;
    bool repositioningCar = false;
    std::vector<Ref<GameObject>> MegaRampLvls;
    std::vector<Ref<GameObject>> BreakModeLvls;
    std::vector<Ref<GameObject>> ParkingLvls;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void SpawnCar();
    void SetParentRelay(Transform* child, Transform* parent);
    void StartLevel();
    void DelayReposition();
    void RepositionToStart();
    void DelayShowCheckpoints();
    void DelayShowCamera();
    void ResetRigidbodyDelayed();
    void ResetRigidbody();
    void DestroyMegaRamps() { StartCoroutine(DestroyOtherLevels(MegaRampLvls, -1)); }
    void DestroyBreakMode() { StartCoroutine(DestroyOtherLevels(BreakModeLvls, -2)); }
    void DestroyParkingMode() { StartCoroutine(DestroyOtherLevels(ParkingLvls, -3)); }

    // The offline car and the networked car, for tests and the summary of a run.
    GameObject* carContainer() const { return car_container; }
    VehicleController* networkedVehicle() const { return newVehicle; }
    int mode() const { return gameplayType; }

private:
    // Everything of OnEnable before the level-start event.
    void SetUpLevel();
    static bool IsStuntMode(int mode) { return mode == -1 || mode == -2 || mode == -3; }
    std::vector<Ref<GameObject>>* LevelsOf(int mode);
    // The stored level of a stunt mode as an index into its level objects.
    static int StoredLevelIndex(int mode, std::size_t levelCount);
    Task DestroyOtherLevels(std::vector<Ref<GameObject>>& levels, int mode);
    VehicleController* CarController() const;
    // The car a put-back moves: the offline car, else the networked one.
    GameObject* CarToReposition() const;

    Ref<GameObject> car_container;
    Ref<VehicleController> newVehicle;
    int gameplayType = 0;
};

} // namespace rw

#include "Scripts/Flow/SpawnLevel.h"

#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Networking/NetworkService.h"
#include "Platform/Networking/NetworkView.h"
#include "Platform/Physics/HeightFog.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Resources.h"
#include "Platform/SceneManager.h"
#include "Platform/Vehicle/FollowCamera.h"
#include "Platform/Vehicle/NetworkSync.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Analytics/FireAnalytics.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/GlobalFunctions.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/CarLook.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace rw {

static const auto spawnLevelRegistration =
    Reflect<SpawnLevel>("SpawnLevel")
        .Field("SpawnPoint", &SpawnLevel::SpawnPoint)
        .Field("KartCameraObj", &SpawnLevel::KartCameraObj)
        .Field("KartCanvasObj", &SpawnLevel::KartCanvasObj)
        .Field("FreeRideConnectorObj", &SpawnLevel::FreeRideConnectorObj)
        .Field("repositioningCar", &SpawnLevel::repositioningCar)
        .Field("MegaRampLvls", &SpawnLevel::MegaRampLvls)
        .Field("BreakModeLvls", &SpawnLevel::BreakModeLvls)
        .Field("ParkingLvls", &SpawnLevel::ParkingLvls)
        .Operation("SpawnCar", &SpawnLevel::SpawnCar)
        .Operation("StartLevel", &SpawnLevel::StartLevel)
        .Operation("DelayReposition", &SpawnLevel::DelayReposition)
        .Operation("RepositionToStart", &SpawnLevel::RepositionToStart)
        .Operation("DelayShowCheckpoints", &SpawnLevel::DelayShowCheckpoints)
        .Operation("DelayShowCamera", &SpawnLevel::DelayShowCamera)
        .Operation("ResetRigidbodyDelayed", &SpawnLevel::ResetRigidbodyDelayed)
        .Operation("ResetRigidbody", &SpawnLevel::ResetRigidbody)
        .Operation("DestroyMegaRamps", &SpawnLevel::DestroyMegaRamps)
        .Operation("DestroyBreakMode", &SpawnLevel::DestroyBreakMode)
        .Operation("DestroyParkingMode", &SpawnLevel::DestroyParkingMode);

namespace {
// Added in world space: a spawn point at height 5 puts the offline car at height 6.
constexpr Vector3 AboveSpawn{0, 1.0f, 0};
// Where the players of one online room start, by their actor numbers: metres along the start's lane
// from the spawn point, one behind another rather than inside each other. The ninth takes the first's
// place, which that player has long left.
constexpr std::array<float, 8> OnlineStartPlaces{0, -7, 7, -14, 14, -21, 21, 28};

// Number 3 gives "car3", used for the offline and the networked car alike.
std::string CarTemplate(int number) {
    return "car" + std::to_string(number);
}

// The catalogue index of the selected car; the first-run car when the store names none the game has.
int SelectedCar() {
    const int selected = SavedState::currentSelectedCar.Get();
    if (Engine::Current().resources().Exists(CarTemplate(selected))) return selected;
    Debug::LogWarning("The selected car has no template named '" + CarTemplate(selected) + "'; driving " +
                      CarTemplate(GlobalFunctions::FirstRunCar));
    return GlobalFunctions::FirstRunCar;
}

// Null for a null object or one without the component; callers store the result as it is and test
// it before setting a target.
FollowCamera* CameraOf(GameObject* cameraObject) {
    return cameraObject ? cameraObject->GetComponent<FollowCamera>() : nullptr;
}
} // namespace

void SpawnLevel::Awake() {
    instance = this;
}

void SpawnLevel::OnDestroy() {
    // Only the current owner clears the pointer; a spawner that woke later keeps its place when an
    // older one is destroyed.
    if (instance == this) instance = nullptr;
}

std::vector<Ref<GameObject>>* SpawnLevel::LevelsOf(int mode) {
    switch (mode) {
    case GameplayType::MegaRamp:
        return &MegaRampLvls;
    case GameplayType::BreakMode:
        return &BreakModeLvls;
    case GameplayType::Parking:
        return &ParkingLvls;
    default:
        return nullptr;
    }
}

int SpawnLevel::StoredLevelIndex(int mode, std::size_t levelCount) {
    const int stored = SavedState::ModeCurrentLevel(mode).Get();
    // Below the first level picks the first; one past the last (every level finished) picks the last.
    return std::clamp(stored - 1, 0, std::max(0, static_cast<int>(levelCount) - 1));
}

void SpawnLevel::OnEnable() {
    // Early returns leave just this inner call, so the level start is logged on the online path
    // and when no car could be made.
    SetUpLevel();
    if (FireAnalytics::instance) FireAnalytics::instance->LogCurrentLevelStart();
}

void SpawnLevel::SetUpLevel() {
    if (KartCanvasObj) KartCanvasObj->SetActive(false);
    gameplayType = SavedState::GameplayType.Get();
    if (Engine::Current().scenes().activeScene() != "GameScene") SavedState::isMultiplayer.Set(0);

    if (SavedState::isMultiplayer.Get() != 0) {
        if (FreeRideConnectorObj) FreeRideConnectorObj->SetActive(true);
        return;
    }

    const std::string carTemplate = CarTemplate(SelectedCar());
    SavedState::firstSceneEnter.Set(1);

    if (IsStuntMode(gameplayType)) {
        std::vector<Ref<GameObject>>& levels = *LevelsOf(gameplayType);
        if (levels.empty()) return;
        GameObject* level = levels[StoredLevelIndex(gameplayType, levels.size())];
        if (!level) return;
        level->SetActive(true);
        Transform* spawn = level->transform().Find("SpawnPoint");
        SpawnPoint = spawn ? &spawn->gameObject() : nullptr;
        StartCoroutine(DestroyOtherLevels(levels, gameplayType));
    }
    if (!SpawnPoint) return;

    car_container = Resources::Instantiate(carTemplate, &SpawnPoint->transform());
    if (!car_container) return;
    if (gameplayType == GameplayType::Lessons || gameplayType == 1)
        car_container->transform().SetLocalRotation(Quaternion::identity());
    GameObject::Destroy(car_container->GetComponent<NetworkSync>());
    car_container->transform().SetPosition(SpawnPoint->transform().position() + AboveSpawn);

    const bool freeRide =
        gameplayType == GameplayType::FreeRide && Engine::Current().scenes().activeScene() == "GameScene";
    if (freeRide || IsStuntMode(gameplayType)) StartLevel();
}

Task SpawnLevel::DestroyOtherLevels(std::vector<Ref<GameObject>>& levels, int mode) {
    const int keep = StoredLevelIndex(mode, levels.size());
    for (int i = 0; i < static_cast<int>(levels.size()); ++i)
        if (i != keep) GameObject::Destroy(levels[i]);
    co_await WaitForNextFrame{};
}

VehicleController* SpawnLevel::CarController() const {
    return car_container ? car_container->GetComponent<VehicleController>() : nullptr;
}

void SpawnLevel::StartLevel() {
    VehicleSceneManager& vehicles = VehicleSceneManager::Instance();
    if (KartCameraObj) KartCameraObj->SetActive(true);
    // Stunt modes take this camera at once; other modes keep the package's current one until
    // DelayShowCamera runs.
    if (IsStuntMode(gameplayType)) vehicles.activePlayerCamera = CameraOf(KartCameraObj);
    if (vehicles.activePlayerCamera) vehicles.activePlayerCamera->SetTarget(CarController());
    if (KartCanvasObj) KartCanvasObj->SetActive(true);
    vehicles.SetBehavior(0);

    VehicleController* car = CarController();
    // Without a car the camera and canvas stay on, but the fog and the delayed steps below are
    // skipped.
    if (!car) return;
    car->SetCanControl(true);
    vehicles.RegisterPlayerVehicle(car);
    car->StartEngine(false);
    if (vehicles.activePlayerVehicle) vehicles.activePlayerVehicle->semiAutomaticGear = true;

    // The fog's camera is found by position, first child of the first child of KartCameraObj, so
    // reordering those children changes what it follows.
    if (GameObject* fog = GameObject::Find("Height Fog Global")) {
        Transform* first = KartCameraObj ? KartCameraObj->transform().GetChild(0) : nullptr;
        Transform* fogCamera = first ? first->GetChild(0) : nullptr;
        if (auto* heightFog = fog->GetComponent<HeightFog>(); heightFog && fogCamera)
            heightFog->camera = fogCamera->gameObject().GetComponent<Camera>();
    }

    // Invoke finds its target by name, which the compiler can't check: keep these strings equal to
    // the registered operation names.
    if (IsStuntMode(gameplayType)) Invoke("DelayShowCheckpoints", 0.2f);
    Invoke("DelayShowCamera", 0.5f);
}

void SpawnLevel::DelayShowCheckpoints() {
    VehicleSceneManager& vehicles = VehicleSceneManager::Instance();
    vehicles.activePlayerCamera = CameraOf(KartCameraObj);
    if (vehicles.activePlayerCamera) vehicles.activePlayerCamera->SetTarget(CarController());
    if (LevelFinish::instance) LevelFinish::instance->ShowFirstCheckpoint();
}

void SpawnLevel::DelayShowCamera() {
    VehicleSceneManager& vehicles = VehicleSceneManager::Instance();
    vehicles.activePlayerCamera = CameraOf(KartCameraObj);
    if (vehicles.activePlayerCamera) vehicles.activePlayerCamera->SetTarget(CarController());
}

void SpawnLevel::SpawnCar() {
    // A car kept from a room whose connection was lost is the player's still: the new room took it in.
    if (newVehicle && Engine::Current().Alive(newVehicle))
        if (const auto* view = newVehicle->gameObject().GetComponent<NetworkView>(); view && view->IsMine())
            return;
    // The selected car, made for every member of the room; their copies wear the look saved for it here.
    const int number = SelectedCar();
    GameObject* car = NetworkService::Instantiate(CarTemplate(number), Vector3::zero(),
                                                  Quaternion::identity(), 0, CarLook::Saved(number).ToText());
    if (!car) return;
    newVehicle = car->GetComponent<VehicleController>();
    VehicleSceneManager& vehicles = VehicleSceneManager::Instance();
    if (newVehicle) {
        vehicles.RegisterPlayerVehicle(newVehicle);
        newVehicle->SetCanControl(true);
    }
    if (KartCameraObj) KartCameraObj->SetActive(true);
    if (vehicles.activePlayerCamera) vehicles.activePlayerCamera->SetTarget(newVehicle);
    if (SpawnPoint) {
        SetParentRelay(&car->transform(), &SpawnPoint->transform());
        const auto place = static_cast<std::size_t>(std::max(NetworkService::LocalActorNumber(), 1) - 1);
        Vector3 start = car->transform().localPosition();
        start.z += OnlineStartPlaces[place % OnlineStartPlaces.size()];
        car->transform().SetLocalPosition(start);
    }
    if (KartCanvasObj) KartCanvasObj->SetActive(true);
    vehicles.SetBehavior(0);
    if (auto* sync = car->GetComponent<NetworkSync>()) sync->SetEnabled(true);
    if (vehicles.activePlayerVehicle) vehicles.activePlayerVehicle->semiAutomaticGear = true;
}

void SpawnLevel::SetParentRelay(Transform* child, Transform* parent) {
    if (!child) return;
    child->SetParent(parent, true);
    child->SetLocalRotation(Quaternion::identity());
    gameplayType = SavedState::GameplayType.Get();
    child->SetLocalScale(Vector3::one());
    child->SetLocalPosition({0, 3.0f, 0});
}

GameObject* SpawnLevel::CarToReposition() const {
    if (car_container) return car_container;
    return newVehicle ? &newVehicle->gameObject() : nullptr;
}

void SpawnLevel::RepositionToStart() {
    if (VehicleController* active = VehicleSceneManager::Instance().activePlayerVehicle) {
        if (auto* body = active->gameObject().GetComponent<Rigidbody>()) {
            body->SetVelocity(Vector3::zero());
            body->SetConstraints(RigidbodyConstraints::FreezeAll);
            body->SetConstraints(RigidbodyConstraints::None);
        }
    }
    GameObject* car = CarToReposition();
    if (!car || !SpawnPoint) return;
    car->transform().SetLocalRotation(Quaternion::identity());
    car->transform().SetPosition(SpawnPoint->transform().position() + AboveSpawn);
}

// Moves the offline car only, and leaves its rotation and speed alone.
void SpawnLevel::DelayReposition() {
    if (car_container && SpawnPoint)
        car_container->transform().SetPosition(SpawnPoint->transform().position() + AboveSpawn);
}

void SpawnLevel::ResetRigidbodyDelayed() {
    Invoke("ResetRigidbody", 3.0f);
}

void SpawnLevel::ResetRigidbody() {
    // Looked up when the three seconds are over, so it acts on the vehicle active then.
    VehicleController* active = VehicleSceneManager::Instance().activePlayerVehicle;
    if (!active) return;
    active->transform().Translate(Vector3::up());
    if (auto* body = active->gameObject().GetComponent<Rigidbody>()) {
        body->SetConstraints(RigidbodyConstraints::None);
        body->SetKinematic(false);
    }
}

} // namespace rw

#pragma once

#include "Platform/Component.h"
#include "Platform/Services.h"

namespace rw {

class GameObject;
class Image;
class Text;
class CarCustomization;
class VehicleController;
struct carInfo;

// The garage screen: shows one car of the catalogue at a time on the turntable, pages through them,
// fills the data sheet, buys a car or unlocks it by reward, starts and stops the shown car's engine
// and chooses the car to drive ("currentSelectedCar").
class CarSelection : public Component {
public:
    static inline Service<CarSelection> instance;

    // The catalogue index of the car on show.
    int MenuCurrentCar = 0;
    // The car on show, replaced on every page turn.
    GameObject* MenuSpawnedCar = nullptr;
    // Where the car on show stands.
    GameObject* SpawnPoint = nullptr;
    GameObject* BuyBtn = nullptr;
    GameObject* RewardUnlockBtn = nullptr;
    GameObject* popupCarUnlocked = nullptr;
    // Also shown by the shop items when coins are short.
    GameObject* NotEnoughCoinsPopup = nullptr;
    Text* BuyBtnPriceTxt = nullptr;
    // Whether the engine of the car on show was last switched on here.
    bool EngineOnOff = false;
    // Red while the engine is off, green while it is on.
    Image* EngineIcon = nullptr;
    GameObject* useCarBtn = nullptr;
    GameObject* FirstMenuScreen = nullptr;
    GameObject* CarSelectionScreen = nullptr;
    GameObject* StartStopBtn = nullptr;
    // Optional: the garage's gas pedal.
    GameObject* GasPedal = nullptr;
    Text* CarNameTxt = nullptr;
    Text* CarPriceTxt = nullptr;
    Text* TorqueNmTxt = nullptr;
    Text* HorsePowerTxt = nullptr;
    Text* PropulsionTxt = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Shows the selected car.
    void SpawnCarMenu();
    // Shows car `Nbr` (MenuCurrentCar is the caller's to set).
    void SpawnCarMenuByNbr(int Nbr);
    void showCarInfo();
    void NextCar();
    void Previous();
    void DestroySpawnedCar();
    // Turns the garage camera back to its first view.
    void SpinToInitialPosition();
    void BuyCar();
    void UnlockCarReward();
    void userEarnedRewardCallback();
    void StartStopEngine();
    void StopEngine();
    void UseCar();
    // Shows the selected car again when another one is on show.
    void RevertToSelectedCar();
    // The appearance applier of the car on show, or nullptr while no car is on show.
    CarCustomization* ShownCustomization() const;

private:
    // Reports the car on show as unlocked.
    void LogCarUnlocked() const;
    // Creates car `number` at the spot.
    void PutOnShow(int number);
    // Makes the car on show the player's vehicle, ready to start, with its engine sound on.
    void MakePlayable();
    VehicleController* ShownController() const;
    // The catalogue's record of the car on show, or nullptr (logged) when the catalogue has none.
    const carInfo* ShownRecord() const;
    // Pages to MenuCurrentCar.
    void TurnPage();
};

} // namespace rw

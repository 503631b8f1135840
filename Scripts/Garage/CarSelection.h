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
    Ref<GameObject> MenuSpawnedCar;
    // Where the car on show stands.
    Ref<GameObject> SpawnPoint;
    Ref<GameObject> BuyBtn;
    Ref<GameObject> RewardUnlockBtn;
    Ref<GameObject> popupCarUnlocked;
    // Also shown by the shop items when coins are short.
    Ref<GameObject> NotEnoughCoinsPopup;
    Ref<Text> BuyBtnPriceTxt;
    // Whether the engine of the car on show was last switched on here.
    bool EngineOnOff = false;
    // Red while the engine is off, green while it is on.
    Ref<Image> EngineIcon;
    Ref<GameObject> useCarBtn;
    Ref<GameObject> FirstMenuScreen;
    Ref<GameObject> CarSelectionScreen;
    Ref<GameObject> StartStopBtn;
    // Optional: the garage's gas pedal.
    Ref<GameObject> GasPedal;
    Ref<Text> CarNameTxt;
    Ref<Text> CarPriceTxt;
    Ref<Text> TorqueNmTxt;
    Ref<Text> HorsePowerTxt;
    Ref<Text> PropulsionTxt;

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

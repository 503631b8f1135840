#include "Scripts/Garage/CarSelection.h"

#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Platform/Resources.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Analytics/FireAnalytics.h"
#include "Scripts/Flow/MenuScript.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/CarCustomization.h"
#include "Scripts/Garage/CarsInfo.h"
#include "Scripts/Garage/OrbitCamera.h"

#include <string>

namespace rw {

static const auto carSelectionRegistration =
    Reflect<CarSelection>("CarSelection")
        .Field("MenuCurrentCar", &CarSelection::MenuCurrentCar)
        .Field("MenuSpawnedCar", &CarSelection::MenuSpawnedCar)
        .Field("SpawnPoint", &CarSelection::SpawnPoint)
        .Field("BuyBtn", &CarSelection::BuyBtn)
        .Field("RewardUnlockBtn", &CarSelection::RewardUnlockBtn)
        .Field("popupCarUnlocked", &CarSelection::popupCarUnlocked)
        .Field("NotEnoughCoinsPopup", &CarSelection::NotEnoughCoinsPopup)
        .Field("BuyBtnPriceTxt", &CarSelection::BuyBtnPriceTxt)
        .Field("EngineOnOff", &CarSelection::EngineOnOff)
        .Field("EngineIcon", &CarSelection::EngineIcon)
        .Field("useCarBtn", &CarSelection::useCarBtn)
        .Field("FirstMenuScreen", &CarSelection::FirstMenuScreen)
        .Field("CarSelectionScreen", &CarSelection::CarSelectionScreen)
        .Field("StartStopBtn", &CarSelection::StartStopBtn)
        .Field("GasPedal", &CarSelection::GasPedal)
        .Field("CarNameTxt", &CarSelection::CarNameTxt)
        .Field("CarPriceTxt", &CarSelection::CarPriceTxt)
        .Field("TorqueNmTxt", &CarSelection::TorqueNmTxt)
        .Field("HorsePowerTxt", &CarSelection::HorsePowerTxt)
        .Field("PropulsionTxt", &CarSelection::PropulsionTxt)
        .Operation("SpawnCarMenu", &CarSelection::SpawnCarMenu)
        .Operation("SpawnCarMenuByNbr", &CarSelection::SpawnCarMenuByNbr)
        .Operation("showCarInfo", &CarSelection::showCarInfo)
        .Operation("NextCar", &CarSelection::NextCar)
        .Operation("Previous", &CarSelection::Previous)
        .Operation("DestroySpawnedCar", &CarSelection::DestroySpawnedCar)
        .Operation("SpinToInitialPosition", &CarSelection::SpinToInitialPosition)
        .Operation("BuyCar", &CarSelection::BuyCar)
        .Operation("UnlockCarReward", &CarSelection::UnlockCarReward)
        .Operation("userEarnedRewardCallback", &CarSelection::userEarnedRewardCallback)
        .Operation("StartStopEngine", &CarSelection::StartStopEngine)
        .Operation("StopEngine", &CarSelection::StopEngine)
        .Operation("UseCar", &CarSelection::UseCar)
        .Operation("RevertToSelectedCar", &CarSelection::RevertToSelectedCar);

namespace {

// MakePlayable writes these over the gear shift points the active player vehicle came with.
constexpr float ShiftUpRpm = 6500;
constexpr float ShiftDownRpm = 3200;

void SetLabel(Text* label, std::string text) {
    if (label) label->text = std::move(text);
}

// Zero when there is no catalogue, which stops paging and makes ShownRecord fail its range check
// before it touches the instance.
int CatalogueSize() {
    return CarsInfo::instance ? static_cast<int>(CarsInfo::instance->carinfo.size()) : 0;
}

} // namespace

void CarSelection::Awake() {
    instance = this;
}

// SpawnCarMenu shows the start button again once the car is set up; the gas pedal stays hidden
// until the engine button is used.
void CarSelection::Start() {
    SetShown(StartStopBtn, false);
    SetShown(GasPedal, false);
    SpawnCarMenu();
}

void CarSelection::OnDestroy() {
    // Cleared only if still ours, so a newer screen that has registered itself in Awake is not
    // wiped out.
    if (instance == this) instance = nullptr;
}

// Number 3 loads the resource "car3". The old pointer is overwritten, so callers holding a car run
// DestroySpawnedCar first. A failed load leaves it null, which the Shown helpers pass on as null.
void CarSelection::PutOnShow(int number) {
    MenuSpawnedCar = Resources::Instantiate("car" + std::to_string(number),
                                            SpawnPoint ? &SpawnPoint->transform() : nullptr);
    if (!MenuSpawnedCar) return;
    // Puts the car exactly on the spawn point, whatever offset its resource carries.
    if (SpawnPoint) MenuSpawnedCar->transform().SetPosition(SpawnPoint->transform().position());
}

VehicleController* CarSelection::ShownController() const {
    return MenuSpawnedCar ? MenuSpawnedCar->GetComponent<VehicleController>() : nullptr;
}

CarCustomization* CarSelection::ShownCustomization() const {
    return MenuSpawnedCar ? MenuSpawnedCar->GetComponent<CarCustomization>() : nullptr;
}

void CarSelection::SpawnCarMenu() {
    MenuCurrentCar = SavedState::currentSelectedCar.Get();
    PutOnShow(MenuCurrentCar);
    SetShown(useCarBtn, false);
    MakePlayable();
    SetShown(StartStopBtn, true);
    Tint(EngineIcon, Color::red());
    showCarInfo();
}

// Nbr picks only the car to spawn; showCarInfo reads MenuCurrentCar, so the caller sets that to
// the same number beforehand, as TurnPage does.
void CarSelection::SpawnCarMenuByNbr(int Nbr) {
    PutOnShow(Nbr);
    EngineOnOff = false;
    MakePlayable();
    SetShown(StartStopBtn, false);
    SetShown(StartStopBtn, true);
    Tint(EngineIcon, Color::red());
    showCarInfo();
}

void CarSelection::MakePlayable() {
    VehicleSceneManager& vehicles = VehicleSceneManager::Instance();
    if (VehicleController* car = ShownController()) {
        car->SetCanControl(true);
        vehicles.RegisterPlayerVehicle(car);
    }
    if (auto* applier = MenuSpawnedCar ? MenuSpawnedCar->GetComponent<CarCustomization>() : nullptr)
        SetShown(applier->RealisticSoundObj, true);
    // Read after the registration above, since the shift points go to the manager's active vehicle
    // and not directly to the car on show.
    if (VehicleController* player = vehicles.activePlayerVehicle) {
        player->gearShiftUpRPM = ShiftUpRpm;
        player->gearShiftDownRPM = ShiftDownRpm;
    }
}

// Looks up MenuCurrentCar, whether or not a car was spawned for it. The pointer leads into the
// catalogue's own vector, so use it at once and do not keep it.
const carInfo* CarSelection::ShownRecord() const {
    if (MenuCurrentCar >= 0 && MenuCurrentCar < CatalogueSize())
        return &CarsInfo::instance->carinfo[static_cast<std::size_t>(MenuCurrentCar)];
    Debug::LogError("The garage's catalogue has no car " + std::to_string(MenuCurrentCar));
    return nullptr;
}

void CarSelection::showCarInfo() {
    const carInfo* record = ShownRecord();
    if (!record) return;
    if (SavedState::carUnlocked(MenuCurrentCar).Get() == 1) {
        SetShown(BuyBtn, false);
        SetShown(RewardUnlockBtn, false);
    } else {
        SetShown(BuyBtn, true);
        SetShown(RewardUnlockBtn, record->RewardUnlock);
    }
    SetLabel(CarNameTxt, record->CarName);
    // A car that costs nothing says so rather than offering itself for 0 coins.
    const bool free = record->CarPrice == 0;
    SetLabel(CarPriceTxt, free ? "Free" : std::to_string(record->CarPrice));
    SetLabel(TorqueNmTxt, std::to_string(record->TorqueNm));
    SetLabel(HorsePowerTxt, std::to_string(record->HorsePower));
    SetLabel(PropulsionTxt, record->Propulsion);
    SetLabel(BuyBtnPriceTxt, free ? "FREE" : std::to_string(record->CarPrice));
}

void CarSelection::TurnPage() {
    DestroySpawnedCar();
    SpawnCarMenuByNbr(MenuCurrentCar);
    SetShown(useCarBtn, SavedState::carUnlocked(MenuCurrentCar).Has());
    SpinToInitialPosition();
    SetShown(GasPedal, false);
}

void CarSelection::NextCar() {
    const int count = CatalogueSize();
    if (count == 0) return;
    // Wraps past the end: with 5 cars, 4 goes to 0. An index beyond the catalogue also returns to
    // 0.
    MenuCurrentCar = MenuCurrentCar >= count - 1 ? 0 : MenuCurrentCar + 1;
    TurnPage();
}

void CarSelection::Previous() {
    const int count = CatalogueSize();
    if (count == 0) return;
    // Wraps the other way: with 5 cars, 0 goes to 4.
    MenuCurrentCar = MenuCurrentCar <= 0 ? count - 1 : MenuCurrentCar - 1;
    TurnPage();
}

void CarSelection::DestroySpawnedCar() {
    if (MenuSpawnedCar) GameObject::Destroy(MenuSpawnedCar);
    // Clearing the pointer makes a second call do nothing and lets the Shown helpers report no
    // car.
    MenuSpawnedCar = nullptr;
}

void CarSelection::SpinToInitialPosition() {
    OrbitCamera::SwingTo(OrbitCamera::InitialYaw, OrbitCamera::InitialPitch);
}

void CarSelection::BuyCar() {
    const carInfo* record = ShownRecord();
    if (!record) return;
    if (SavedState::Coins.Get() < record->CarPrice) {
        SetShown(NotEnoughCoinsPopup, true);
        return;
    }
    const auto batch = PrefsStore::Batch();
    SavedState::carUnlocked(MenuCurrentCar).Set(1);
    SetShown(BuyBtn, false);
    SetShown(RewardUnlockBtn, false);
    SetShown(popupCarUnlocked, true);
    SavedState::currentSelectedCar.Set(MenuCurrentCar);
    SavedState::Coins.Set(SavedState::Coins.Get() - record->CarPrice);
    LogCarUnlocked();
}

void CarSelection::UnlockCarReward() {
    userEarnedRewardCallback();
}

void CarSelection::userEarnedRewardCallback() {
    const auto batch = PrefsStore::Batch();
    SavedState::carUnlocked(MenuCurrentCar).Set(1);
    SetShown(popupCarUnlocked, true);
    SetShown(BuyBtn, false);
    SetShown(RewardUnlockBtn, false);
    SavedState::currentSelectedCar.Set(MenuCurrentCar);
    LogCarUnlocked();
}

void CarSelection::LogCarUnlocked() const {
    // The event name carries the catalogue index, so car 3 is logged as "Car3".
    if (FireAnalytics::instance) FireAnalytics::instance->LogByName("Car" + std::to_string(MenuCurrentCar));
}

void CarSelection::StartStopEngine() {
    // This flag is the screen's own record and is not read back from the car, whose engine is
    // toggled separately below. The two have to start out in step, hence the reset to false when
    // paging spawns a car.
    EngineOnOff = !EngineOnOff;
    Tint(EngineIcon, EngineOnOff ? Color::green() : Color::red());
    if (EngineOnOff && MenuScript::instance) MenuScript::instance->StopMusic();
    if (VehicleController* car = ShownController()) car->KillOrStartEngine();
    SetShown(GasPedal, true);
}

void CarSelection::StopEngine() {
    EngineOnOff = false;
    Tint(EngineIcon, Color::red());
    // Kills outright instead of toggling, so calling this with the engine already off does not
    // start it.
    if (VehicleController* car = ShownController()) car->KillEngine();
}

void CarSelection::UseCar() {
    SavedState::currentSelectedCar.Set(MenuCurrentCar);
    SetShown(FirstMenuScreen, true);
    SetShown(CarSelectionScreen, false);
}

void CarSelection::RevertToSelectedCar() {
    if (SavedState::currentSelectedCar.Get() == MenuCurrentCar) return;
    DestroySpawnedCar();
    SpawnCarMenu();
}

} // namespace rw

/*
 * Samples a pedal every frame and pushes the scaled value into the active vehicle. Update stores
 * the sample in throttleInput before SetMobileInputs scales it, so a separate call to
 * SetMobileInputs sends the last sample again. The vehicle is looked up anew on each call, so a
 * change of car needs no notice here.
 */
#include "Scripts/Settings/MenuGasBtn.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehiclePedal.h"
#include "Platform/Vehicle/VehicleSceneManager.h"

namespace rw {

static const auto menuGasBtnRegistration = Reflect<MenuGasBtn>("MenuGasBtn")
                                               .Field("gasButton", &MenuGasBtn::gasButton)
                                               .Field("throttleInput", &MenuGasBtn::throttleInput)
                                               .Field("orgBrakeButtonPos", &MenuGasBtn::orgBrakeButtonPos)
                                               .Operation("SetMobileInputs", &MenuGasBtn::SetMobileInputs)
                                               .Operation("DisableButtons", &MenuGasBtn::DisableButtons)
                                               .Operation("EnableButtons", &MenuGasBtn::EnableButtons);

void MenuGasBtn::OnEnable() {
    mobileInputs = {};
}

void MenuGasBtn::Update() {
    throttleInput = GetInput(gasButton);
    SetMobileInputs();
}

float MenuGasBtn::GetInput(const VehiclePedal* button) {
    // activeInHierarchy is also false when a parent is hidden, so hiding the pedal's panel
    // releases the throttle.
    if (!button || !button->gameObject().activeInHierarchy()) return 0;
    return button->input();
}

void MenuGasBtn::SetMobileInputs() {
    // An input of 0.5 gives 7.5. Zero is written too, which lets the throttle drop after a
    // release.
    mobileInputs.throttle = throttleInput * 15;
    if (VehicleSceneManager* manager = VehicleSceneManager::Find(); manager && manager->activePlayerVehicle)
        manager->activePlayerVehicle->throttleInput = mobileInputs.throttle;
}

void MenuGasBtn::DisableButtons() {
    if (gasButton && gasButton->gameObject().activeSelf()) gasButton->gameObject().SetActive(false);
}

void MenuGasBtn::EnableButtons() {
    if (gasButton && !gasButton->gameObject().activeSelf()) gasButton->gameObject().SetActive(true);
}

} // namespace rw

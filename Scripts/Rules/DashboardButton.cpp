#include "Scripts/Rules/DashboardButton.h"

#include "Platform/Animation/Animator.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/Layers.h"
#include "Platform/Rendering/Light.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleLight.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Rules/MobileControls.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto dashboardButtonRegistration =
    Reflect<DashboardButton>("DashboardButton")
        .Extends<VehicleDashboardButton>()
        .Field("button", &DashboardButton::button)
        .Field("BtnImgToChange", &DashboardButton::BtnImgToChange)
        .Field("currentBehavior", &DashboardButton::currentBehavior)
        .Field("ObjToHide", &DashboardButton::ObjToHide)
        .Field("sportActive", &DashboardButton::sportActive)
        .Operation("Refresh", &DashboardButton::Refresh);

namespace {
constexpr Color Green = Color::green();
constexpr Color Red = Color::red();
constexpr Color LitWhite = Color::white();
constexpr Color UnlitGrey{0.25f, 0.25f, 0.25f, 1};

constexpr int NormalBehavior = 0;
constexpr int DriftBehavior = 2;

// Engine speeds (rpm) of the automatic gearbox's shifts, with sport on and off.
constexpr float SportShiftUp = 6500, SportShiftDown = 3200;
constexpr float NormalShiftUp = 3500, NormalShiftDown = 2000;

// The lesson that teaches the headlights, and the layer its scenery is on (layer 0 is "Default").
constexpr int LightsLesson = 3;
constexpr int DefaultLayer = 0;

// The lesson being played is the lights lesson.
bool InLightsLesson() {
    return SavedState::GameplayType.Get() == GameplayType::Lessons &&
           SavedState::ModeCurrentLevel(GameplayType::Lessons).Get() == LightsLesson;
}
} // namespace

// Looked up on each call, not cached. The result is null without a button or without an Image on
// its object, and Refresh then does nothing.
Image* DashboardButton::Picture() const {
    return button ? button->gameObject().GetComponent<Image>() : nullptr;
}

// Merely showing a start button therefore toggles the engine, and showing a sport button toggles
// its mode, without a press.
void DashboardButton::OnEnable() {
    Refresh();
}

void DashboardButton::OnClicked() {
    switch (buttonType) {
    case DashboardButtonType::Drift:
        PressDrift();
        break;
    case DashboardButtonType::SeatBelt:
        PressSeatBelt();
        break;
    case DashboardButtonType::Lights:
        PressLights();
        break;
    case DashboardButtonType::StartEngine:
    case DashboardButtonType::Sport:
        // Both toggle in the refresh below.
        break;
    default:
        DoPackageAction();
        break;
    }
    Refresh();
}

// Decides by currentBehavior, this button's own record, without asking the scene manager which
// preset is active. Any value other than 0 counts as on, so a stored 1 would go to 0, not to 2.
void DashboardButton::PressDrift() {
    VehicleSceneManager& vehicles = VehicleSceneManager::Instance();
    if (currentBehavior != NormalBehavior) {
        currentBehavior = NormalBehavior;
        vehicles.SetBehavior(NormalBehavior);
        Tint(BtnImgToChange, Red);
    } else {
        currentBehavior = DriftBehavior;
        vehicles.SetBehavior(DriftBehavior);
        Tint(BtnImgToChange, Green);
    }
}

void DashboardButton::PressSeatBelt() {
    Warnings* hub = Warnings::instance;
    if (hub && !hub->SeatBeltOn) {
        if (GameObject* fastened = hub->Popup("seatBelt", Verdict::Pass)) fastened->SetActive(true);
        // Fastened after the check warned: the warning's failure is taken back.
        if (hub->SeatBeltFailed) hub->TakeBack("seatBelt");
    }
    Tint(BtnImgToChange, Green);
    Tint(Picture(), Green);
    if (hub) {
        hub->SeatBeltOn = true;
        hub->SeatBeltCheckedOnce = true;
    }
    // The check's reminder (the button pulsing and beeping) ends.
    if (auto* animation = gameObject().GetComponent<Animator>()) animation->SetEnabled(false);
    transform().SetLocalScale(Vector3::one());
    if (auto* sound = gameObject().GetComponent<AudioSource>()) sound->Stop();
    if (ObjToHide) ObjToHide->SetActive(false);
}

void DashboardButton::PressLights() {
    DoPackageAction();
    VehicleController* car = Vehicle();
    if (!car) return;
    // Only switching on (off to low beam) and switching off (from high beam) count; adding the high
    // beam to the low beam does not.
    if (car->lowBeamHeadLightsOn && car->highBeamHeadLightsOn) return;
    if (InLightsLesson()) {
        for (VehicleLight* light : car->AllLights()) {
            if (light->lightType != VehicleLight::LightType::HeadLight) continue;
            if (Light* lamp = light->gameObject().GetComponent<Light>())
                lamp->cullingMask |= LayerBit(DefaultLayer);
        }
        if (ObjToHide) ObjToHide->SetActive(false);
        if (Warnings* hub = Warnings::instance) hub->Show("lights", Verdict::Pass);
    }
    if (MobileControls::instance) MobileControls::instance->LightsOn = true;
}

void DashboardButton::Refresh() {
    Image* picture = Picture();
    VehicleController* car = Vehicle();
    // The button's own picture is required even by the kinds that tint another image; without it
    // neither the engine nor sport mode toggles.
    if (!picture || !car) return;
    switch (buttonType) {
    case DashboardButtonType::StartEngine:
        // An engine still starting up counts as running: the press stops it.
        if (car->engineRunning() || car->engineStarting()) {
            // The tint shows the state being asked for: red as the engine is stopped, green as it
            // is started.
            Tint(BtnImgToChange, Red);
            car->KillEngine();
        } else {
            Tint(BtnImgToChange, Green);
            car->StartEngine(true);
        }
        break;
    case DashboardButtonType::Sport:
        // Flipped before the shift speeds are chosen: from off, this call gives 6500 up and 3200
        // down, and the next one returns to 3500 and 2000.
        sportActive = !sportActive;
        Tint(BtnImgToChange, sportActive ? Green : Red);
        car->gearShiftUpRPM = sportActive ? SportShiftUp : NormalShiftUp;
        car->gearShiftDownRPM = sportActive ? SportShiftDown : NormalShiftDown;
        break;
    case DashboardButtonType::ABS:
    case DashboardButtonType::ESP:
    case DashboardButtonType::TCS:
    case DashboardButtonType::SH:
    case DashboardButtonType::Lights:
        // After a press this runs once the action is done, so the tint follows the new state.
        picture->color = IsOn() ? LitWhite : UnlitGrey;
        break;
    default:
        break;
    }
}

} // namespace rw

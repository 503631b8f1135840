#include "Scripts/Garage/CarCustomization.h"

#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Networking/NetworkView.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Image.h"
#include "Platform/Vehicle/NetworkSync.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleWheel.h"
#include "Platform/Vehicle/WheelCollider.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/CarLook.h"

#include <algorithm>
#include <array>

namespace rw {

static const auto carCustomizationRegistration =
    Reflect<CarCustomization>("CarCustomization")
        .Field("CarId", &CarCustomization::CarId)
        .Field("CarBodyColor", &CarCustomization::CarBodyColor)
        .Field("CarBodyTextureNbr", &CarCustomization::CarBodyTextureNbr)
        .Field("CarWindowsColor", &CarCustomization::CarWindowsColor)
        .Field("CarWindowsTextureNbr", &CarCustomization::CarWindowsTextureNbr)
        .Field("Wheels", &CarCustomization::Wheels)
        .Field("Stickers", &CarCustomization::Stickers)
        .Field("Spoilers", &CarCustomization::Spoilers)
        .Field("wheelsCollection", &CarCustomization::wheelsCollection)
        .Field("printsCollection", &CarCustomization::printsCollection)
        .Field("stickersCollection", &CarCustomization::stickersCollection)
        .Field("engineCollection", &CarCustomization::engineCollection)
        .Field("suspensionCollection", &CarCustomization::suspensionCollection)
        .Field("spoilerCollection", &CarCustomization::spoilerCollection)
        .Field("vehicleController", &CarCustomization::vehicleController)
        .Field("canStickerBePainted", &CarCustomization::canStickerBePainted)
        .Field("RealisticSoundObj", &CarCustomization::RealisticSoundObj)
        .Field("scene", &CarCustomization::scene)
        .Operation("RefreshCar", &CarCustomization::RefreshCar)
        .Operation("ChangeCarColor", &CarCustomization::ChangeCarColor)
        .Operation("ChangeWindowsColor", &CarCustomization::ChangeWindowsColor)
        .Operation("ChangePrintsColor", &CarCustomization::ChangePrintsColor)
        .Operation("ChangeStickersColor", &CarCustomization::ChangeStickersColor)
        .Operation("ChangeWheels", &CarCustomization::ChangeWheels)
        .Operation("ChangeWheelColors", &CarCustomization::ChangeWheelColors)
        .Operation("AddEnginePower", &CarCustomization::AddEnginePower)
        .Operation("AddSuspension", &CarCustomization::AddSuspension)
        .Operation("AddSpoilers", &CarCustomization::AddSpoilers)
        .Operation("ChangeWheelsPrefs", &CarCustomization::ChangeWheelsPrefs)
        .Operation("ChangeWheelColorsPrefs", &CarCustomization::ChangeWheelColorsPrefs)
        .Operation("ChangeCarColorMulti", &CarCustomization::ChangeCarColorMulti)
        .Operation("ChangeWindowsColorMulti", &CarCustomization::ChangeWindowsColorMulti)
        .Operation("ChangePrintsColorMulti", &CarCustomization::ChangePrintsColorMulti)
        .Operation("ChangeStickersColorMulti", &CarCustomization::ChangeStickersColorMulti)
        .Operation("ChangeWheelsMulti", &CarCustomization::ChangeWheelsMulti)
        .Operation("ChangeWheelColorsMulti", &CarCustomization::ChangeWheelColorsMulti)
        .Operation("AddEnginePowerMulti", &CarCustomization::AddEnginePowerMulti)
        .Operation("AddSuspensionMulti", &CarCustomization::AddSuspensionMulti)
        .Operation("AddSpoilersMulti", &CarCustomization::AddSpoilersMulti)
        .Operation("ShowHideAvatar", &CarCustomization::ShowHideAvatar)
        .Operation("JumpingAvatar", &CarCustomization::JumpingAvatar)
        .Operation("MovingAvatar", &CarCustomization::MovingAvatar);

namespace {

// Multi suspension values below this leave the axle as it is.
constexpr float LeastSuspension = 0.05f;
// The scenes where the car's own engine sound plays from the start.
constexpr std::array<std::string_view, 4> SoundScenes{"GameScene", "MegaRampScene", "BreakGameScene",
                                                      "ParkingScene"};

// Null for an empty slot or an object without an image; the sticker loops skip those.
Image* ImageOf(GameObject* sticker) {
    return sticker ? sticker->GetComponent<Image>() : nullptr;
}

// The mesh and materials sit on a child named "wheel"; a wheel without that child is passed over
// when dressing and painting.
GameObject* VisibleWheel(GameObject* wheel) {
    Transform* visual = wheel ? wheel->transform().Find("wheel") : nullptr;
    return visual ? &visual->gameObject() : nullptr;
}

} // namespace

void CarCustomization::OnEnable() {
    instance = this;
    vehicleController = gameObject().GetComponent<VehicleController>();
    if (SavedState::isMultiplayer.Get() == 1)
        if (auto* sync = gameObject().GetComponent<NetworkSync>()) sync->SetEnabled(true);
}

void CarCustomization::Start() {
    canStickerBePainted = true;
    // RefreshCar reads this player's own preferences, so it must not run on a car that belongs to
    // someone else and brought its look along.
    if (!WearOwnersLook()) RefreshCar();
    scene = Engine::Current().scenes().activeScene();
    if (RealisticSoundObj && std::find(SoundScenes.begin(), SoundScenes.end(), scene) != SoundScenes.end())
        RealisticSoundObj->SetActive(true);
}

bool CarCustomization::WearOwnersLook() {
    const auto* view = gameObject().GetComponent<NetworkView>();
    // A car with no network view, this player's own car and a car sent without look data all
    // report false and wear the saved look.
    if (!view || view->IsMine() || view->instantiationData.empty()) return false;
    std::string error;
    if (const auto look = CarLook::FromText(view->instantiationData, error))
        look->DressWith(*this);
    else
        Debug::LogError(gameObject().name + " of player " + std::to_string(view->ownerActor) + ": " + error);
    // True even when the text could not be read: the car then keeps its template's look, because
    // the local player's saved look would be the wrong one.
    return true;
}

void CarCustomization::OnDestroy() {
    // A car enabled later may hold the pointer by now, and it keeps it.
    if (instance == this) instance = nullptr;
}

// Finds one material of an object's renderer. A null object or one without a renderer gives null
// quietly, while a slot that is negative, past the end or empty is logged: with two materials,
// slots 0 and 1 can pass and slot 2 is reported. The renderer keeps ownership of what is returned,
// so callers use the pointer at once and do not store it.
Material* CarCustomization::OwnMaterial(GameObject* object, int slot, std::string_view what) {
    auto* renderer = object ? object->GetComponent<MeshRenderer>() : nullptr;
    if (!renderer) return nullptr;
    const auto& materials = renderer->materials();
    if (slot >= 0 && static_cast<std::size_t>(slot) < materials.size() &&
        materials[static_cast<std::size_t>(slot)])
        return materials[static_cast<std::size_t>(slot)].get();
    Debug::LogError(object->name + " has no " + std::string(what) + " material in slot " +
                    std::to_string(slot));
    return nullptr;
}

Material* CarCustomization::PaintMaterial() const {
    return OwnMaterial(CarBodyColor, CarBodyTextureNbr, "paint");
}

void CarCustomization::RefreshCar() {
    ChangeCarColor();
    ChangeWindowsColor();
    ChangePrintsColor();
    ChangeStickersColor();
    // Wheels go before their colour: dressing can replace the material in slot 0, the one the
    // colour is painted on, and in the other order the paint would be lost.
    ChangeWheels();
    ChangeWheelColorsPrefs(true);
    AddEnginePower();
    AddSuspension();
    AddSpoilers();
}

void CarCustomization::ChangeCarColor() {
    const auto colorKey = SavedState::CarColor(CarId);
    if (!colorKey.Has()) return;
    Material* paint = PaintMaterial();
    if (!paint) return;
    paint->SetColor(colorKey.Get());
    if (const auto shine = SavedState::CarShine(CarId); shine.Has())
        paint->SetFloat("_Glossiness", shine.Get());
    if (const auto metallic = SavedState::CarMetallic(CarId); metallic.Has())
        paint->SetFloat("_Metallic", metallic.Get());
}

void CarCustomization::ChangeWindowsColor() {
    const auto colorKey = SavedState::CarWindowsColor(CarId);
    if (!colorKey.Has() || !CarWindowsColor) return;
    if (Material* glass = OwnMaterial(CarWindowsColor, CarWindowsTextureNbr, "window"))
        glass->SetColor(colorKey.Get());
}

void CarCustomization::SetPrint(Material* material, int print, std::string_view from) {
    if (!material) return;
    // A negative number means no print, and the collection is not consulted. A number for which
    // EntryAt finds no entry leaves the present texture in place.
    if (print < 0) {
        material->SetTexture(Material::MainTexture, "");
        return;
    }
    if (const PrintsCollection* entry = EntryAt(printsCollection, print, from))
        material->SetTexture(Material::MainTexture, entry->PrintTexture);
}

void CarCustomization::ChangePrintsColor() {
    const auto current = SavedState::CarPrintsCurrent(CarId);
    if (!current.Has()) return;
    SetPrint(PaintMaterial(), current.Get(), current.text());
}

void CarCustomization::ClearStickers() {
    for (GameObject* sticker : Stickers)
        if (Image* image = ImageOf(sticker)) {
            // Both are reset: the sprite so that no sticker remains, the colour so that the empty
            // image is fully transparent.
            image->sprite.clear();
            image->color = Color::clear();
        }
}

void CarCustomization::DressStickers(const StickersCollection& entry, Color tint) {
    for (GameObject* sticker : Stickers)
        if (Image* image = ImageOf(sticker)) {
            image->color = tint;
            image->sprite = entry.StickerImage;
        }
}

void CarCustomization::ChangeStickersColor() {
    const auto current = SavedState::CarStickersCurrent(CarId);
    const int sticker = current.Get();
    if (!current.Has() || sticker < 0) {
        ClearStickers();
        return;
    }
    const StickersCollection* entry = EntryAt(stickersCollection, sticker, current.text());
    if (!entry) return;
    DressStickers(*entry, SavedState::CarStickersColor(CarId).GetOr(Color::white()));
}

void CarCustomization::DressWheels(const WheelsCollection& entry) {
    for (GameObject* wheel : Wheels) {
        GameObject* visual = VisibleWheel(wheel);
        if (!visual) continue;
        // Mesh and materials are handled separately, so a wheel without a mesh filter still gets
        // materials and one without a renderer still gets the mesh.
        if (auto* filter = visual->GetComponent<MeshFilter>()) filter->SetMesh(entry.WheelMesh);
        auto* renderer = visual->GetComponent<MeshRenderer>();
        if (!renderer) continue;
        // An entry without a material keeps what the slot has.
        if (entry.MaterialReplace1) renderer->SetSharedMaterial(0, entry.MaterialReplace1);
        if (entry.MaterialReplace2) renderer->SetSharedMaterial(1, entry.MaterialReplace2);
    }
}

void CarCustomization::PaintWheels(Color color) {
    // Slot 0 is the slot that MaterialReplace1 fills in DressWheels, so changing wheels after
    // painting can bring back an unpainted material.
    for (GameObject* wheel : Wheels)
        if (Material* rim = OwnMaterial(VisibleWheel(wheel), 0, "wheel")) rim->SetColor(color);
}

void CarCustomization::ChangeWheels() {
    const auto current = SavedState::CarWheelsCurrent(CarId);
    if (const WheelsCollection* entry = EntryAt(wheelsCollection, current.Get(), current.text()))
        DressWheels(*entry);
}

void CarCustomization::ChangeWheelColors() {
    PaintWheels(SavedState::CarWheelsColor(CarId).Get());
}

void CarCustomization::ChangeWheelsPrefs(bool checkforPrefs) {
    // Passing false turns the call into a no-op.
    if (checkforPrefs) ChangeWheels();
}

void CarCustomization::ChangeWheelColorsPrefs(bool checkforPrefs) {
    if (checkforPrefs && SavedState::CarWheelsColor(CarId).Has()) ChangeWheelColors();
}

void CarCustomization::AddEnginePower() {
    const auto level = SavedState::CarEngine(CarId);
    if (!level.Has() || !vehicleController) return;
    switch (level.Get()) {
    case 0:
        vehicleController->maxEngineTorque += 50;
        break;
    case 1:
        vehicleController->maxEngineTorque += 100;
        vehicleController->useTurbo = true;
        break;
    case 2:
        vehicleController->maxEngineTorque += 150;
        vehicleController->useTurbo = true;
        vehicleController->useNOS = true;
        break;
    default:
        break;
    }
}

void CarCustomization::SetSuspension(VehicleController* car, bool front, float distance) {
    if (!car) return;
    // Picks the two colliders of one axle; a null collider is skipped and the other still gets its
    // distance.
    for (WheelCollider* wheel : front ? std::array{car->FrontLeftWheelCollider, car->FrontRightWheelCollider}
                                      : std::array{car->RearLeftWheelCollider, car->RearRightWheelCollider})
        if (wheel) wheel->suspensionDistance = distance;
}

bool CarCustomization::OnFrontAxle(const VehicleWheel& wheel, const VehicleController* car) {
    const WheelCollider* collider =
        wheel.wheelCollider ? wheel.wheelCollider.get() : wheel.gameObject().GetComponent<WheelCollider>();
    return car && collider &&
           (collider == car->FrontLeftWheelCollider || collider == car->FrontRightWheelCollider);
}

void CarCustomization::AddSuspension() {
    for (const bool front : {true, false}) {
        const auto travel = (front ? SavedState::CarSuspensionFront : SavedState::CarSuspensionRear)(CarId);
        SetSuspension(vehicleController, front, travel.GetOr(DefaultSuspension));
    }
    const float frontCamber = SavedState::CarCamberFront(CarId).Get();
    const float rearCamber = SavedState::CarCamberRear(CarId).Get();
    for (VehicleWheel* wheel : gameObject().GetComponentsInChildren<VehicleWheel>(true))
        wheel->camber = OnFrontAxle(*wheel, vehicleController) ? frontCamber : rearCamber;
}

void CarCustomization::ShowSpoiler(int spoiler) {
    // Two tests: the number must have an entry, and that entry must hold an object. Other spoilers
    // are not switched off here.
    if (const auto* entry = EntryAt(Spoilers, spoiler, "the spoiler number"); entry && *entry)
        (*entry)->SetActive(true);
}

void CarCustomization::HideSpoilers() {
    for (GameObject* spoiler : Spoilers)
        if (spoiler) spoiler->SetActive(false);
}

void CarCustomization::AddSpoilers() {
    const auto current = SavedState::CarSpoiler(CarId);
    const int spoiler = current.Get();
    if (current.Has() && spoiler != -1)
        ShowSpoiler(spoiler);
    else
        HideSpoilers();
}

void CarCustomization::ChangeCarColorMulti(Vector3 MultiColor) {
    // The vector carries only red, green and blue, so the paint is given full alpha.
    if (Material* paint = PaintMaterial()) paint->SetColor({MultiColor.x, MultiColor.y, MultiColor.z, 1});
}

void CarCustomization::ChangeWindowsColorMulti(Vector3 MultiColor, float MultiColorAlpha) {
    if (!CarWindowsColor) return;
    if (Material* glass = OwnMaterial(CarWindowsColor, CarWindowsTextureNbr, "window"))
        glass->SetColor({MultiColor.x, MultiColor.y, MultiColor.z, MultiColorAlpha});
}

void CarCustomization::ChangePrintsColorMulti(int CarPrintNbr) {
    SetPrint(OwnMaterial(CarBodyColor, 0, "body"), CarPrintNbr, "the print number");
}

void CarCustomization::ChangeStickersColorMulti(int StickerNbr, Vector3 StickerColor,
                                                float StickerColorAlpha) {
    // Any negative number takes the stickers off; the colour arguments are then ignored.
    if (StickerNbr < 0) {
        ClearStickers();
        return;
    }
    if (const StickersCollection* entry = EntryAt(stickersCollection, StickerNbr, "the sticker number"))
        DressStickers(*entry, {StickerColor.x, StickerColor.y, StickerColor.z, StickerColorAlpha});
}

void CarCustomization::ChangeWheelsMulti(int WheelsNbr) {
    // A negative number keeps the present wheels, unlike stickers and spoilers, where it removes
    // them.
    if (WheelsNbr < 0) return;
    if (const WheelsCollection* entry = EntryAt(wheelsCollection, WheelsNbr, "the wheel number"))
        DressWheels(*entry);
}

void CarCustomization::ChangeWheelColorsMulti(Vector3 WheelColor, float WheelColorAlpha) {
    PaintWheels({WheelColor.x, WheelColor.y, WheelColor.z, WheelColorAlpha});
}

void CarCustomization::AddEnginePowerMulti(int EngineNbr) {
    // Counted from one here, while the saved level counts from zero: EngineNbr 2 adds 100, as
    // saved level 1 does. Zero and numbers above 3 add nothing, and only torque is changed.
    if (vehicleController && EngineNbr >= 1 && EngineNbr <= 3)
        vehicleController->maxEngineTorque += 50.0f * static_cast<float>(EngineNbr);
}

void CarCustomization::AddSuspensionMulti(float SuspFront, float SuspRear) {
    // Each axle is judged alone: a front value of 0.2 with a rear value of 0 changes just the
    // front. Exactly 0.05 is accepted, and camber is left as it is.
    if (SuspFront >= LeastSuspension) SetSuspension(vehicleController, true, SuspFront);
    if (SuspRear >= LeastSuspension) SetSuspension(vehicleController, false, SuspRear);
}

void CarCustomization::AddSpoilersMulti(int SpoilerNbr) {
    // Here every negative number hides the spoilers, not just -1.
    if (SpoilerNbr >= 0)
        ShowSpoiler(SpoilerNbr);
    else
        HideSpoilers();
}

// These three are registered with empty bodies, so calling them by name changes nothing on the
// car.
void CarCustomization::ShowHideAvatar(bool) {}
void CarCustomization::JumpingAvatar(bool) {}
void CarCustomization::MovingAvatar(bool) {}

} // namespace rw

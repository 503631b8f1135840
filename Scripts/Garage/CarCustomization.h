#pragma once

#include "Platform/Component.h"
#include "Platform/Debug.h"
#include "Platform/Math.h"
#include "Platform/Services.h"
#include "Scripts/Garage/EnginesCollection.h"
#include "Scripts/Garage/PrintsCollection.h"
#include "Scripts/Garage/SpoilerCollection.h"
#include "Scripts/Garage/StickersCollection.h"
#include "Scripts/Garage/SuspensionsCollection.h"
#include "Scripts/Garage/WheelsCollection.h"

#include <string>
#include <string_view>
#include <vector>

namespace rw {

class GameObject;
class Material;
class VehicleController;
class VehicleWheel;

// Entry `index` of a part list, or nullptr (logged, naming where the number came from) when the list
// has no such entry.
template <class T> const T* EntryAt(const std::vector<T>& list, int index, std::string_view from) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size())
        return &list[static_cast<std::size_t>(index)];
    Debug::LogError(std::string(from) + " is " + std::to_string(index) + ", but the car has " +
                    std::to_string(list.size()) + " such entries");
    return nullptr;
}

// The appearance and upgrade applier every car carries: dresses and tunes its own car from the choices
// saved for its CarId (paint with gloss and metallic finish, windows, print, stickers and their tint,
// wheels and their colour, engine upgrade, suspension and camber, spoiler) when the car starts, and
// again whenever asked. The Multi steps apply given values instead and touch no saved key; another
// player's networked car is dressed through them with the look its owner sent (CarLook).
class CarCustomization : public Component {
public:
    // The applier enabled last.
    static inline Service<CarCustomization> instance;
    // The suspension travel of a car with none saved (the car templates are built with it).
    static constexpr float DefaultSuspension = 0.15f;

    int CarId = 0;
    // The body; its renderer's material CarBodyTextureNbr is the paint.
    Ref<GameObject> CarBodyColor;
    int CarBodyTextureNbr = 0;
    // Optional: the windows; material CarWindowsTextureNbr of its renderer is the glass.
    Ref<GameObject> CarWindowsColor;
    int CarWindowsTextureNbr = 0;
    // Each has a child "wheel" with a mesh filter and a renderer of at least two material slots.
    std::vector<Ref<GameObject>> Wheels;
    // Each carries an Image: picture and tint.
    std::vector<Ref<GameObject>> Stickers;
    // One per spoiler entry; an active one is fitted.
    std::vector<Ref<GameObject>> Spoilers;
    std::vector<WheelsCollection> wheelsCollection;
    std::vector<PrintsCollection> printsCollection;
    std::vector<StickersCollection> stickersCollection;
    std::vector<EnginesCollection> engineCollection;
    std::vector<SuspensionsCollection> suspensionCollection;
    std::vector<SpoilerCollection> spoilerCollection;
    // The car's own, taken when the applier is enabled.
    Ref<VehicleController> vehicleController;
    // Whether the colour picker may tint the stickers.
    bool canStickerBePainted = false;
    // Optional: the engine sound switched on in the driving scenes and the garage.
    Ref<GameObject> RealisticSoundObj;
    // The scene the applier started in.
    std::string scene;

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    // Everything, in this order: paint, windows, print, stickers, wheels, wheel colour, engine,
    // suspension, spoilers.
    void RefreshCar();
    void ChangeCarColor();
    void ChangeWindowsColor();
    void ChangePrintsColor();
    void ChangeStickersColor();
    void ChangeWheels();
    void ChangeWheelColors();
    void AddEnginePower();
    void AddSuspension();
    void AddSpoilers();
    void ChangeWheelsPrefs(bool checkforPrefs);
    void ChangeWheelColorsPrefs(bool checkforPrefs);

    void ChangeCarColorMulti(Vector3 MultiColor);
    void ChangeWindowsColorMulti(Vector3 MultiColor, float MultiColorAlpha);
    void ChangePrintsColorMulti(int CarPrintNbr);
    void ChangeStickersColorMulti(int StickerNbr, Vector3 StickerColor, float StickerColorAlpha);
    void ChangeWheelsMulti(int WheelsNbr);
    void ChangeWheelColorsMulti(Vector3 WheelColor, float WheelColorAlpha);
    void AddEnginePowerMulti(int EngineNbr);
    void AddSuspensionMulti(float SuspFront, float SuspRear);
    void AddSpoilersMulti(int SpoilerNbr);

    // The avatar steps of the garage: nothing to do.
    void ShowHideAvatar(bool AvatarState);
    void JumpingAvatar(bool AvatarJumping);
    void MovingAvatar(bool AvatarMoving);

    // The paint: material CarBodyTextureNbr of the body's renderer (this car's own copy), or nullptr.
    Material* PaintMaterial() const;
    // Sets the suspension travel of the front or the rear wheel colliders of `car`.
    static void SetSuspension(VehicleController* car, bool front, float distance);
    // Whether a wheel component turns on the front axle of `car` (its collider is the front left or
    // the front right one).
    static bool OnFrontAxle(const VehicleWheel& wheel, const VehicleController* car);

private:
    // Another player's networked car wears the look its owner sent with it, not the one saved here;
    // false for any other car.
    bool WearOwnersLook();
    // This car's own copy of a material of an object's renderer, or nullptr (logged) when there is none.
    static Material* OwnMaterial(GameObject* object, int slot, std::string_view what);
    void DressWheels(const WheelsCollection& entry);
    void PaintWheels(Color color);
    void ClearStickers();
    void DressStickers(const StickersCollection& entry, Color tint);
    void SetPrint(Material* material, int print, std::string_view what);
    void ShowSpoiler(int spoiler);
    void HideSpoilers();
};

} // namespace rw

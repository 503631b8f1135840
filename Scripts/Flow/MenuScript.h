#pragma once

#include "Platform/Component.h"
#include "Platform/Services.h"

namespace rw {

class AudioSource;
class GameObject;
class Text;

// The main menu's controller: keeps the coin display current, plays the menu music and starts the
// modes other than the lessons (free ride offline and online, mega ramp, break mode, parking).
class MenuScript : public Component {
public:
    static inline Service<MenuScript> instance;

    Ref<Text> coinsTopTxt;
    // Lock overlays on the free-ride and online buttons.
    Ref<GameObject> BtnLockSingle;
    Ref<GameObject> BtnLockMulti;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void UpdateCoins();
    void UnlockMulti();
    void RefreshCarMenu();
    void SpinToInitialPosition();
    // The menu music: the audio source on this object.
    void StopMusic();
    void StartMusic();

    void PlaySingle();
    void PlayMultiplayer();
    void PlayMegaRamp();
    void PlayBreakGame();
    void PlayParkingGame();

private:
    void HideLocks();
    // Stores the mode and whether it is online, then asks for its scene.
    static void StartMode(int mode, int isMultiplayer);
    AudioSource* Music() const;
};

} // namespace rw

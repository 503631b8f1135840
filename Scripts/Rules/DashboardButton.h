#pragma once

#include "Platform/Vehicle/VehicleDashboardButton.h"

namespace rw {

class Button;
class GameObject;
class Image;

// The vehicle package's dashboard button with the game's kinds and lesson steps. A press works the
// button's kind: drift flips the handling preset between 0 and 2; the seat belt fastens the lesson's
// belt on the rule hub; the headlights cycle the car's lights and, once switched on or off, count as
// lights used (and pass the lights lesson); start and sport only refresh; every other kind does the
// package's action. Each press ends with Refresh, which also runs each time the button is enabled: it
// stops or starts the engine (start), flips sport and the car's shift speeds (sport), and tints the
// picture of the assist and headlight buttons. It takes over the picture from the package, which
// therefore no longer repaints it every frame.
class DashboardButton : public VehicleDashboardButton {
public:
    // The button's control; the Image on its object is the button's picture.
    Ref<Button> button;
    // Tinted green (on) or red (off) by the start, drift, sport and seat-belt buttons.
    Ref<Image> BtnImgToChange;
    // The drift button's handling preset: 0 (off) or 2 (drift).
    int currentBehavior = 0;
    // A hint that the seat-belt press and the lights lesson's press hide.
    Ref<GameObject> ObjToHide;
    bool sportActive = false;

    void OnClicked() override;
    void Refresh();

    void OnEnable() override;
    void Start() override {}
    void LateUpdate() override {}

private:
    void PressDrift();
    void PressSeatBelt();
    void PressLights();
    Image* Picture() const;
};

} // namespace rw

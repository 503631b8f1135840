#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// On a cut-scene camera (the police checkup's): its animation's events hand the view back to the car
// camera at the end (FinishCameraAnim) and show the checkup pass popup when the checkup is passed
// (Passpolice).
class OnCameraAnimFinish : public Component {
public:
    // The camera that takes over; the camera on its first child is the one the height fog follows.
    Ref<GameObject> CarCameraAnim;
    Ref<GameObject> KartCanvas;
    bool withRestartEngine = false;
    bool withCanvasShow = false;
    Ref<GameObject> ObjToHide;
    Ref<GameObject> ObjToHide1;

    void FinishCameraAnim();
    void Passpolice();
};

} // namespace rw

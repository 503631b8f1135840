#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// The stop point of a police checkup. When the player's car drives in, it is stopped dead here (0.7
// above the zone, handbrake on, engine off, its body frozen until the spawner releases it 3 s later)
// and the driving camera and controls make way for the checkup's cut-scene camera. Acts once.
class CheckupScript : public Component {
public:
    Ref<GameObject> KartCam;
    Ref<GameObject> KartCanvas;
    Ref<GameObject> CameraToShow;
    Ref<GameObject> ObjectToShow;
    Ref<GameObject> ObjectToHide;
    Ref<GameObject> ObjectToHide1;

    void OnTriggerEnter(GameObject& other) override;
};

} // namespace rw

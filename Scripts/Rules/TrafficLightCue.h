#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;
class Image;

// A traffic light is small on a phone's screen: while the light of the player's lane is ahead and near,
// this shows it large beside the controls, its red or its green lamp lit as the light is.
class TrafficLightCue : public Component {
public:
    Ref<GameObject> Cue;
    Ref<Image> RedLamp;
    Ref<Image> GreenLamp;
    // How near, metres, a light ahead must be to be shown.
    float reach = 70;

    void Update() override;
};

} // namespace rw

#pragma once

#include "Platform/Component.h"

#include <vector>

namespace rw {

class GameObject;
class Image;
class TrafficLightManager;

// A traffic light is small on a phone's screen: while the light of the player's lane is ahead and near,
// this shows it large beside the controls, its red or its green lamp lit as the light is.
class TrafficLightCue : public Component {
public:
    Ref<GameObject> Cue;
    Ref<Image> RedLamp;
    Ref<Image> GreenLamp;
    // How near, metres, a light ahead must be to be shown.
    float reach = 70;

    void Start() override;
    void Update() override;

private:
    // The scene's junctions, found once: a frame of driving looks nothing up.
    std::vector<TrafficLightManager*> junctions_;
};

} // namespace rw
